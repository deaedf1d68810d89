#include "platform/scene/RendererRegistry.h"

#include <algorithm>

#include "platform/scene/MeshRenderer.h"
#include "platform/scene/TrailRenderer.h"
#include "tests/support/EngineFixture.h"

namespace mf::test {
namespace {

class RendererRegistryTest : public EngineTest {
 protected:
  const RendererRegistry& registry() { return *engine_->Find<RendererRegistry>(); }
  bool Listed(const MeshRenderer* m) {
    const auto& all = registry().meshes();
    return std::count(all.begin(), all.end(), m) == 1;
  }
};

// The registry holds exactly the running renderers through every way of starting and stopping.
TEST_F(RendererRegistryTest, HoldsExactlyTheRunningRenderers) {
  Entity& unit = world().CreateEntity("Unit");
  Entity& body = world().CreateEntity("Body", &unit);
  MeshRenderer& mesh = body.AddComponent<MeshRenderer>();
  MeshRenderer& other = world().CreateEntity("Other").AddComponent<MeshRenderer>();
  TrailRenderer& trail = world().CreateEntity("Bolt").AddComponent<TrailRenderer>();
  EXPECT_TRUE(Listed(&mesh));
  EXPECT_TRUE(Listed(&other));
  EXPECT_EQ(registry().trails().size(), 1u);

  mesh.SetEnabled(false);
  EXPECT_FALSE(Listed(&mesh));
  EXPECT_TRUE(Listed(&other));  // the one moved into the freed slot is still found
  mesh.SetEnabled(true);
  unit.SetActive(false);  // a parent switched off stops the child's renderer
  EXPECT_FALSE(Listed(&mesh));
  unit.SetActive(true);
  EXPECT_TRUE(Listed(&mesh));

  // A copy of a running renderer joins on its own; the original stays listed once.
  Entity& copy = world().Instantiate(unit);
  MeshRenderer* copied = copy.GetComponentInChildren<MeshRenderer>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(Listed(copied));
  EXPECT_TRUE(Listed(&mesh));
  EXPECT_EQ(registry().meshes().size(), 3u);

  world().Destroy(unit);
  world().Destroy(trail.entity());
  Frames(1);
  EXPECT_EQ(registry().meshes().size(), 2u);
  EXPECT_TRUE(Listed(copied));
  EXPECT_TRUE(registry().trails().empty());
}

}  // namespace
}  // namespace mf::test
