// Component lookup by type goes by the registered type records: a registered base finds its
// registered derived types; classes the registry does not know still work.
#include <string>

#include "platform/core/Reflect.h"
#include "tests/support/EngineFixture.h"

namespace mf::test {

struct Weapon : Component {};
struct Launcher : Weapon {};
struct Mortar : Launcher {};     // registered two levels down
struct TestLauncher : Launcher {};  // not registered: a test's own subclass
struct Armour : Component {};

struct Targetable {  // an interface, not a component
  virtual ~Targetable() = default;
};
struct Dummy : Component, Targetable {};

}  // namespace mf::test

using namespace mf::test;
MF_TYPE(Weapon, mf::Component) {}
MF_TYPE(Launcher, Weapon) {}
MF_TYPE(Mortar, Launcher) {}
MF_TYPE(Armour, mf::Component) {}

namespace mf::test {
namespace {

class ComponentLookupTest : public EngineTest {};

TEST_F(ComponentLookupTest, BaseTypesFindDerivedOnesInOrder) {
  Entity& e = world().CreateEntity("unit");
  auto& armour = e.AddComponent<Armour>();
  auto& mortar = e.AddComponent<Mortar>();
  auto& test = e.AddComponent<TestLauncher>();
  auto& dummy = e.AddComponent<Dummy>();

  EXPECT_EQ(e.GetComponent<Component>(), &armour);
  EXPECT_EQ(e.GetComponent<Armour>(), &armour);
  EXPECT_EQ(e.GetComponent<Weapon>(), &mortar);
  EXPECT_EQ(e.GetComponent<Launcher>(), &mortar);
  EXPECT_EQ(e.GetComponent<Mortar>(), &mortar);
  EXPECT_EQ(e.GetComponent<TestLauncher>(), &test);
  EXPECT_EQ(e.GetComponent<Dummy>(), &dummy);
  EXPECT_EQ(e.GetComponent<Targetable>(), static_cast<Targetable*>(&dummy));
  EXPECT_EQ(e.GetComponentsInChildren<Launcher>(), (std::vector<Launcher*>{&mortar, &test}));
  EXPECT_EQ(world().FindAll<Weapon>(), (std::vector<Weapon*>{&mortar, &test}));

  Entity& bare = world().CreateEntity("bare");
  EXPECT_EQ(bare.GetComponent<Weapon>(), nullptr);
  EXPECT_EQ(bare.GetComponent<Component>(), nullptr);
}

}  // namespace
}  // namespace mf::test
