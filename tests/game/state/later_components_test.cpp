// Calls by registered type name reach every live component of that type and skip absent ones.
#include <gtest/gtest.h>

#include "game/state/LaterComponents.h"
#include "platform/core/Reflect.h"
#include "tests/game/GameFixture.h"

namespace mf::test {

// Only disabled and Open are registered by name below, so calls by name can reach just those two.
// The test reads opened directly and starts WaitCo itself.
class LaterProbe : public Component {
 public:
  bool disabled = false;
  int opened = 0;
  void Open() { ++opened; }
  // The wait outlasts the test, so the routine is still running when it is stopped by type name.
  Routine WaitCo() { co_await WaitForSeconds(100); }
};

}  // namespace mf::test

using mf::test::LaterProbe;
MF_TYPE(LaterProbe, mf::Component) {
  t.Field("disabled", &LaterProbe::disabled);
  t.Method("Open", &LaterProbe::Open);
}

namespace mf::test {
namespace {

using LaterComponentsTest = GameTest;

TEST_F(LaterComponentsTest, ReachesEveryLiveComponentOfTheNamedType) {
  auto make = [&](const char* name) -> LaterProbe& {
    world().BeginBuild();
    Entity& e = world().CreateEntity(name);
    auto& p = e.AddComponent<LaterProbe>();
    world().EndBuild({&e});
    return p;
  };
  LaterProbe& a = make("A");
  LaterProbe& b = make("B");
  a.StartRoutine("WaitCo", a.WaitCo());

  EXPECT_EQ(LaterComponents::Call("LaterProbe", "Open"), 2);
  EXPECT_EQ(LaterComponents::SetBool("LaterProbe", "disabled", true), 2);
  // The result counts the components reached, not the routines stopped: b has no routine, yet the
  // answer is 2.
  EXPECT_EQ(LaterComponents::StopAllRoutines("LaterProbe"), 2);
  EXPECT_EQ(a.opened, 1);
  EXPECT_EQ(b.opened, 1);
  EXPECT_TRUE(a.disabled && b.disabled);
  EXPECT_EQ(a.RunningRoutineCount(), 0u);

  // Absent types and operations are skipped.
  EXPECT_EQ(LaterComponents::Call("NoSuchPanel", "Open"), 0);
  EXPECT_EQ(LaterComponents::Call("LaterProbe", "NoSuchOperation"), 0);
  EXPECT_EQ(LaterComponents::SetBool("NoSuchPanel", "disabled", true), 0);
  world().Destroy(b.entity());
  Frames(1);
  // With b destroyed a frame earlier only a is left, so the same call that gave 2 now gives 1.
  EXPECT_EQ(LaterComponents::Call("LaterProbe", "Open"), 1);
}

}  // namespace
}  // namespace mf::test
