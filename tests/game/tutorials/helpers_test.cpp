// The interface helpers: the pop-in timing of GrowPop, SpinObject only while its body moves,
// and LayoutContentController hiding its row once no entry is active.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/tutorials/CoinPopup.h"
#include "game/tutorials/GrowPop.h"
#include "game/tutorials/LayoutContentController.h"
#include "game/tutorials/SpinObject.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/anim/AnimTestData.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

class HelpersTest : public GameTest {
 protected:
  /// An entity of designed scale 1 with a GrowPop, woken.
  GrowPop& Pop(float popSize, float delay = 0.5f) {
    // The fields are set before EndBuild because that call wakes the entity, and waking already
    // applies startSize: the scale reads 0 before any frame has run.
    world().BeginBuild();
    Entity& e = world().CreateEntity("Pop");
    auto& g = e.AddComponent<GrowPop>();
    g.startSize = Vec3(0);
    g.popSize = popSize;
    g.growSpeed = 4;
    g.initialDelay = delay;
    world().EndBuild({&e});
    return g;
  }
};

struct GrowCase {
  const char* label;
  float popSize;
  float largest;  // the largest scale on the way, per axis
};

// From scale 0 the growth covers |(1, 1, 1)| = 1.73 at 4 units a second: within 0.05 after
// (1.73 - 0.05) / 4 = 0.42 s.
TEST_F(HelpersTest, GrowPopGrowsOvershootsAndSettlesOnItsDesignedScale) {
  for (const GrowCase c : {GrowCase{"overshoot 1.2", 1.2f, 1.2f}, {"no overshoot", 1.0f, 1.0f}}) {
    SCOPED_TRACE(c.label);
    Start();
    GrowPop& g = Pop(c.popSize);
    Transform& t = g.transform();
    EXPECT_EQ(t.localScale(), Vec3(0));
    const double started = time().time;
    // -1 means not seen yet. If the routine is still running after 120 frames (2 s), settled stays
    // -1 and the checks on it below fail.
    double reached = -1, settled = -1;
    float largest = 0;
    for (int i = 0; i < 120 && settled < 0; ++i) {
      Frames(1);
      largest = std::max(largest, t.localScale().x);
      if (reached < 0 && glm::length(t.localScale() - Vec3(1)) <= 0.05f) reached = time().time - started;
      if (g.RunningRoutineCount() == 0) settled = time().time - started;
    }
    // The delay of 0.5 s plus 0.42 s of growth, with a frame and a half of slack because the scale
    // is sampled once a frame.
    EXPECT_NEAR(reached, 0.5 + 0.42, 1.5 / 60);
    EXPECT_NEAR(largest, c.largest, 0.05f);
    // Without an overshoot the routine ends at the first check after the growth.
    if (c.popSize == 1.0f) EXPECT_NEAR(settled, reached + 1.0 / 60, 1e-6);
    else EXPECT_GT(settled, reached + 2.0 / 60);
    // Being within 0.05 counts as reached above; by now the scale must be exactly the designed
    // one, with no remainder left.
    Frames(10);
    EXPECT_EQ(t.localScale(), Vec3(1));
    EXPECT_EQ(g.RunningRoutineCount(), 0u);
  }
}

TEST_F(HelpersTest, GrowPopStartsOverAtEveryActivation) {
  GrowPop& g = Pop(1.2f, 0);
  Frames(120);
  ASSERT_EQ(g.transform().localScale(), Vec3(1));
  g.entity().SetActive(false);
  g.entity().SetActive(true);
  // No frame runs between the activation and this check, so the reset belongs to the activation
  // itself and the full size is not left over from the last showing.
  EXPECT_EQ(g.transform().localScale(), Vec3(0));
  Frames(120);
  EXPECT_EQ(g.transform().localScale(), Vec3(1));
}

TEST_F(HelpersTest, GrowPopStaysSmallWhileTheGameIsFrozen) {
  TimeScaleSeam::Set(time(), 0);
  // With no initial delay, it is the growth itself that has to stand still while scaled time does.
  GrowPop& g = Pop(1.2f, 0);
  Frames(120);
  EXPECT_EQ(g.transform().localScale(), Vec3(0));
}

struct SpinCase {
  const char* label;
  bool body;
  Vec3 velocity;
  float turned;  // degrees about y after one second
};

TEST_F(HelpersTest, SpinObjectTurnsOnlyWhileItsBodyMoves) {
  // 90 degrees a second about y for 60 frames gives 90. The speed of 0.001 shows that even a very
  // slow body counts as moving.
  for (const SpinCase c : {SpinCase{"in flight", true, Vec3(0, 0, 0.001f), 90}, {"at rest", true, Vec3(0), 0},
                           {"no body", false, Vec3(0), 0}}) {
    SCOPED_TRACE(c.label);
    Start();
    world().BeginBuild();
    Entity& e = world().CreateEntity("Rock");
    Entity& mesh = world().CreateEntity("Mesh", &e);
    if (c.body) {
      auto& rb = e.AddComponent<Rigidbody>();
      // Gravity would set the resting body in motion, and the "at rest" case would then turn as
      // well.
      rb.useGravity = false;
      rb.velocity = c.velocity;
    }
    auto& spin = e.AddComponent<SpinObject>();
    spin.rotationTrans = &mesh;
    spin.rotationAxis = Vec3(0, 90, 0);
    world().EndBuild({&e});
    Frames(60);
    // The turn is read from the child mesh, since rotationTrans names it and not the body's own
    // entity. Only the size of the angle is compared, not its axis.
    const float angle = glm::degrees(glm::angle(mesh.transform().localRotation()));
    EXPECT_NEAR(angle, c.turned, 0.5f);
  }
}

class LayoutTest : public HelpersTest {
 protected:
  void SetUp() override {
    HelpersTest::SetUp();
    world().BeginBuild();
    row = &world().CreateEntity("Row");
    for (int i = 0; i < 3; ++i) entries.push_back(&world().CreateEntity("Entry" + std::to_string(i), row));
    // contents is not filled in here: the controller gathers the row's three children by itself,
    // so they are created before EndBuild wakes it.
    controller = &row->AddComponent<LayoutContentController>();
    world().EndBuild({row});
  }
  Entity* row = nullptr;
  std::vector<Entity*> entries;
  LayoutContentController* controller = nullptr;
};

TEST_F(LayoutTest, StaysWhileAnEntryIsActiveAndHidesWhenNoneIs) {
  ASSERT_EQ(controller->contents.size(), 3u);
  // The entries go in the order 2, 0, 1, so the row has to stay for whichever entry is left, not
  // just for the first or the last.
  entries[2]->SetActive(false);
  Frames(2);
  EXPECT_TRUE(row->activeSelf());
  entries[0]->SetActive(false);
  Frames(2);
  EXPECT_TRUE(row->activeSelf());
  entries[1]->SetActive(false);
  Frames(1);
  EXPECT_FALSE(row->activeSelf());
  entries[1]->SetActive(true);  // hidden, it no longer watches
  Frames(2);
  EXPECT_FALSE(row->activeSelf());
}

TEST_F(LayoutTest, ADestroyedEntryCountsAsInactive) {
  entries[0]->SetActive(false);
  entries[1]->SetActive(false);
  // This is the last active entry, so the row can hide only if the controller copes with an entity
  // that is gone.
  world().Destroy(*entries[2]);
  Frames(2);
  EXPECT_FALSE(row->activeSelf());
}

TEST_F(HelpersTest, AnEmptyLayoutHidesOnItsFirstFrame) {
  world().BeginBuild();
  Entity& row = world().CreateEntity("Row");
  row.AddComponent<LayoutContentController>().customContent = true;
  world().EndBuild({&row});
  // Waking alone does not hide the row; the check for active entries comes with the first frame.
  EXPECT_TRUE(row.activeSelf());
  Frames(1);
  EXPECT_FALSE(row.activeSelf());
}

TEST_F(HelpersTest, CoinPopupReplaysItsAnimationAtEveryActivation) {
  auto& controller = Own<AnimatorControllerAsset>();
  // With a second state present, finding kState below shows that this one was really played.
  controller.states = {State("Idle", 1, true), State(CoinPopup::kState, 0.5f)};
  world().BeginBuild();
  Entity& e = world().CreateEntity("Coin");
  Animator& anim = e.AddComponent<Animator>();
  anim.controller = &controller;
  e.AddComponent<CoinPopup>();
  world().EndBuild({&e});
  Frames(6);
  EXPECT_EQ(anim.currentState(), CoinPopup::kState);
  const float played = anim.normalizedTime();
  EXPECT_GT(played, 0.0f);
  e.SetActive(false);  // back to the pool
  e.SetActive(true);
  Frames(1);
  EXPECT_EQ(anim.currentState(), CoinPopup::kState);
  // One frame into the replay against six frames before: an animation that had merely carried on
  // would be past the earlier time.
  EXPECT_LT(anim.normalizedTime(), played);
}

}  // namespace
}  // namespace mf::test
