// Weapon targeting and attack timing: the nearest enemy in range, when the weapon searches
// again, turning toward the target, and the attack interval on scaled time.
#include <gtest/gtest.h>

#include "game/battle/Weapon.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

// These tests place enemies at known distances, run frames at 60 to the second and read back the
// weapon's target, attack count and rotation. CountingWeapon runs the real attack and then counts
// it. The fixture spawns enemies from one shared template and builds a weapon whose range and
// interval are set before any frame runs.
class CountingWeapon : public Weapon {
 public:
  void OnAttack() override {
    Weapon::OnAttack();
    ++attacks;
  }
  using Weapon::GetTarget;
  int attacks = 0;
};

class TargetingTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PoolManager();
    grunt_ = &Enemy("Grunt");
  }
  Entity& At(float z) { return Spawn(*grunt_, Vec3(0, 0, z)); }
  CountingWeapon& Unit(float range = 6, float interval = 1) {
    auto& w = world().CreateEntity("Unit").AddComponent<CountingWeapon>();
    w.range = range;
    w.attackInterval = interval;
    return w;
  }
  // Borrowed template that At spawns from; SetUp must have filled it first.
  Entity* grunt_ = nullptr;
};

TEST_F(TargetingTest, TheNearestEnemyInRangeIsTheTargetAndTheListIsNearestFirst) {
  // The farther enemy is spawned first, so a list left in spawn order would fail the checks.
  Entity& far = At(5);
  Entity& near = At(3);
  At(9);  // out of range
  CountingWeapon& w = Unit();
  Frames(2);
  EXPECT_EQ(w.target.get(), &near);
  ASSERT_EQ(w.targets.size(), 2u);
  EXPECT_EQ(&w.targets[0]->entity(), &near);
  EXPECT_EQ(&w.targets[1]->entity(), &far);
  EXPECT_EQ(w.attacks, 1);
  EXPECT_EQ(w.GetTarget(5), &far);  // past the end: the last, farthest entry
}

TEST_F(TargetingTest, ATargetThatWalksOutOfRangeIsDroppedForAnotherOrKeptWhenAlone) {
  Entity& a = At(3);
  CountingWeapon& w = Unit();
  Frames(2);
  ASSERT_EQ(w.target.get(), &a);
  a.transform().SetPosition(Vec3(0, 0, 7));
  Frames(60);
  EXPECT_EQ(w.target.get(), &a);  // nobody else in range: it keeps attacking
  EXPECT_EQ(w.attacks, 2);
  Entity& b = At(5);
  Frames(60);
  EXPECT_EQ(w.target.get(), &b);
  EXPECT_EQ(w.attacks, 3);
}

TEST_F(TargetingTest, AKilledTargetIsSearchedAgainOrClearedWhenNobodyIsLeft) {
  Entity& a = At(3);
  Entity& b = At(4);
  CountingWeapon& w = Unit();
  Frames(2);
  ObjectPoolManager::ReturnObjectToPool(&a);
  Frames(60);
  EXPECT_EQ(w.target.get(), &b);
  ObjectPoolManager::ReturnObjectToPool(&b);
  Frames(60);
  EXPECT_FALSE(w.target);
  EXPECT_EQ(w.attacks, 2);
}

TEST_F(TargetingTest, AttacksFollowTheIntervalOnScaledTime) {
  At(3);
  CountingWeapon& w = Unit(6, 1.0f);
  TimeScaleSeam::Set(time(), 2);
  Frames(1);
  Frames(300);  // 5 real seconds at time scale 2: ten more attacks
  EXPECT_EQ(w.attacks, 11);
  TimeScaleSeam::Set(time(), 0);
  Frames(300);
  EXPECT_EQ(w.attacks, 11);
}

TEST_F(TargetingTest, AStoppedWeaponNeitherAttacksNorTurns) {
  // Placed to the side, so a turn toward it changes the rotation visibly.
  At(3).transform().SetPosition(Vec3(3, 0, 0));
  CountingWeapon& w = Unit();
  Frames(1);
  ASSERT_EQ(w.attacks, 1);
  w.StopWeapon();
  const Quat before = w.transform().rotation();
  Frames(120);
  EXPECT_EQ(w.attacks, 1);
  EXPECT_EQ(w.transform().rotation(), before);
  w.StartWeapon();
  // Half a second is shorter than the interval, so this attack shows that a restart does not wait
  // out a fresh full interval.
  Frames(30);
  EXPECT_EQ(w.attacks, 2);
  EXPECT_NEAR(glm::dot(w.transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f);  // turned to face it
}

TEST_F(TargetingTest, ATargetStraightAboveKeepsTheTurnInsteadOfANaN) {
  Entity& a = At(0);
  a.transform().SetPosition(Vec3(0, 2, 0));
  CountingWeapon& w = Unit();
  const Quat turned = EulerDegrees(Vec3(0, 30, 0));
  w.transform().SetRotation(turned);
  // Read back from the transform because the last check compares exactly.
  const Quat held = w.transform().rotation();
  Frames(3);
  // Without a target the rotation would stay unchanged for the wrong reason.
  ASSERT_EQ(w.target.get(), &a);
  EXPECT_EQ(w.transform().rotation(), held);
}

TEST_F(TargetingTest, WithAnEmptyListGetTargetGivesTheCurrentTarget) {
  Entity& a = At(3);
  CountingWeapon& w = Unit();
  EXPECT_EQ(w.GetTarget(0), nullptr);  // nothing at all yet
  Frames(2);
  a.transform().SetPosition(Vec3(0, 0, 20));
  // No frame runs after this, so the list stays empty while the target is still set.
  w.targets.clear();
  EXPECT_EQ(w.GetTarget(2), &a);
}

// A nearer enemy arrives while the target is alive and in range: only a weapon that searches
// before every attack takes it, and only once the attack is due.
class SearchEveryFrameTest : public TargetingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SearchEveryFrameTest, ANearerEnemyIsTakenWhenTheNextAttackIsDueOnlyWithTheFlag) {
  const bool everyFrame = GetParam();
  Entity& a = At(5);
  CountingWeapon& w = Unit();
  w.findNewTargetEveryFrame = everyFrame;
  Frames(2);
  ASSERT_EQ(w.target.get(), &a);
  Entity& b = At(3);
  Frames(1);
  EXPECT_EQ(w.target.get(), &a);  // no attack due: no search either
  EXPECT_EQ(w.targets.size(), 1u);
  Frames(60);
  EXPECT_EQ(w.attacks, 2);
  EXPECT_EQ(w.target.get(), everyFrame ? &b : &a);
  EXPECT_EQ(w.targets.size(), everyFrame ? 2u : 1u);  // the list is left from the first search
  EXPECT_EQ(&w.targets.front()->entity(), everyFrame ? &b : &a);
}

INSTANTIATE_TEST_SUITE_P(Flag, SearchEveryFrameTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "EveryFrame" : "WhenInvalid"; });

}  // namespace
}  // namespace mf::test
