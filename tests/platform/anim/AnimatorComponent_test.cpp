// The Animator component in a running engine: events call registered operations, triggers,
// speed, rig and play from game code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "tests/platform/anim/AnimTestData.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {

// A unit's weapon: the shoot animation's events call its operations.
class Thrower : public Component {
 public:
  int loads = 0, throws = 0;
  std::vector<double> throwTimes;  // game clock at each throw
  void LoadProjectile() { ++loads; }
  void ThrowProjectile() {
    ++throws;
    throwTimes.push_back(world().time().time);
  }
};

class Bystander : public Component {};  // no operations: skipped when looking for one

class Swapper : public Component {
 public:
  AnimatorControllerAsset* next = nullptr;
  void Swap() { GetComponent<Animator>()->controller = next; }
};

MF_TYPE(Swapper, mf::Component) { t.Method("Swap", &Swapper::Swap); }

MF_TYPE(Thrower, mf::Component) {
  t.Method("LoadProjectile", &Thrower::LoadProjectile);
  t.Method("ThrowProjectile", &Thrower::ThrowProjectile);
}

namespace {

class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    asset_.SetType(&TypeOf<AnimatorControllerAsset>());
    asset_.states = {State("Idle", 1, true), State("Shoot", 1, true)};
    asset_.parameters = {{"Attack", AnimParameterType::Trigger, false}, {"Normal", AnimParameterType::Trigger, false}};
    asset_.transitions = {Transition("Any", "Shoot", "Attack"), Transition("Shoot", "Idle", "Normal")};
    asset_.events = {{"Shoot", 0.25f, "LoadProjectile"}, {"Shoot", 0.5f, "ThrowProjectile"}};
    asset_.rig = "OldRig";
  }
  Animator& Unit() {
    Entity& e = world().CreateEntity("Unit");
    e.AddComponent<Bystander>();
    thrower_ = &e.AddComponent<Thrower>();
    auto& a = e.AddComponent<Animator>();
    a.controller = &asset_;
    return a;
  }

  AnimatorControllerAsset asset_;
  Thrower* thrower_ = nullptr;
};

TEST_F(AnimatorTest, EventAtItsTimeCallsTheNamedOperationOncePerPass) {
  Animator& anim = Unit();
  anim.Play("Shoot");
  Frames(29);  // just short of 0.5 s
  EXPECT_EQ(thrower_->loads, 1);
  EXPECT_EQ(thrower_->throws, 0);
  Frames(1);
  ASSERT_EQ(thrower_->throws, 1);
  EXPECT_NEAR(thrower_->throwTimes[0], 0.5, 1e-4);
  Frames(150);  // to 3 s: passes 2 and 3 throw at 1.5 and 2.5
  EXPECT_EQ(thrower_->throws, 3);
  EXPECT_EQ(thrower_->loads, 3);
  EXPECT_FALSE(log().Contains("no component has the operation"));
}

TEST_F(AnimatorTest, EventsRunOnScaledTimeAndStopAtSpeedZero) {
  Animator& anim = Unit();
  anim.Play("Shoot");
  TimeScaleSeam::Set(time(), 2);
  Frames(60);  // two seconds of game time: throws at 0.5 and 1.5
  EXPECT_EQ(thrower_->throws, 2);
  anim.SetSpeed(0);  // a stopped weapon's unit stands still
  Frames(120);
  EXPECT_EQ(thrower_->throws, 2);
  anim.speed = 1;  // the field works as well as the operation
  Frames(15);
  EXPECT_EQ(thrower_->throws, 3);
}

TEST_F(AnimatorTest, PlaybackSpeedScalesTheTimeToAnEvent) {
  struct Case { float speed; int before, after; };  // frames around the throw at 0.5 s
  for (const Case& c : {Case{1.0f, 29, 31}, Case{2.0f, 14, 16}, Case{0.5f, 59, 61}}) {
    SCOPED_TRACE(c.speed);
    Animator& anim = Unit();
    anim.SetSpeed(c.speed);
    anim.Play("Shoot");
    Frames(c.before);
    EXPECT_EQ(thrower_->throws, 0);
    Frames(c.after - c.before);
    EXPECT_EQ(thrower_->throws, 1);
    world().Destroy(anim.entity());
    Frames(1);
  }
}

TEST_F(AnimatorTest, BadSpeedIsRefusedWithAWarning) {
  Animator& anim = Unit();
  anim.SetSpeed(1.5f);
  anim.SetSpeed(-1.0f);
  anim.SetSpeed(std::nanf(""));
  EXPECT_FLOAT_EQ(anim.speed, 1.5f);  // the old speed is kept
  EXPECT_EQ(log().Count("Animator of Unit: SetSpeed: -1.000000 is not a speed >= 0; keeping 1.500000"), 1u);
  EXPECT_EQ(log().Count("Animator of Unit: SetSpeed: nan is not a speed >= 0; keeping 1.500000"), 1u);
  anim.speed = -2;  // written straight into the field: caught at the next Update
  Frames(2);
  EXPECT_FLOAT_EQ(anim.speed, 1.0f);
  EXPECT_EQ(log().Count("Animator of Unit: speed -2.000000 is not a speed >= 0; playing at 1"), 1u);
}

TEST_F(AnimatorTest, EventWithoutAnOperationWarnsAndGoesOn) {
  asset_.events.push_back({"Shoot", 0.1f, "Vanish"});
  Animator& anim = Unit();
  anim.Play("Shoot");
  Frames(31);
  EXPECT_TRUE(log().Contains("Animator on 'Unit': no component has the operation \"Vanish\""));
  EXPECT_EQ(thrower_->throws, 1);
}

// Operations are looked up once, not at every firing: a looping state with a dangling event
// warns once however often it passes it, and the good events keep firing.
TEST_F(AnimatorTest, EventWithoutAnOperationWarnsOnceOverManyPasses) {
  asset_.events.push_back({"Shoot", 0.1f, "Vanish"});
  Animator& anim = Unit();
  anim.Play("Shoot");
  Frames(60 * 5);
  EXPECT_EQ(log().Count("Animator on 'Unit': no component has the operation \"Vanish\""), 1u);
  EXPECT_GE(thrower_->throws, 5);
}

TEST_F(AnimatorTest, TriggerIsConsumedByItsTransition) {
  Animator& anim = Unit();
  EXPECT_EQ(anim.currentState(), "Idle");
  anim.SetTrigger("Attack");
  EXPECT_TRUE(anim.IsTriggerSet("Attack"));
  Frames(1);
  EXPECT_EQ(anim.currentState(), "Shoot");
  EXPECT_FALSE(anim.IsTriggerSet("Attack"));
  anim.SetTrigger("Normal");
  anim.ResetTrigger("Normal");  // reset before the frame: never taken
  Frames(1);
  EXPECT_EQ(anim.currentState(), "Shoot");
  anim.SetTrigger("Normal");
  Frames(1);
  EXPECT_EQ(anim.currentState(), "Idle");
}

TEST_F(AnimatorTest, RigChangesAndPoseFollowsTheState) {
  asset_.states[1].keyframes = {{0, PoseOf(Vec3(0, 1, 0), 2, 90)}};
  Animator& anim = Unit();
  EXPECT_EQ(anim.rig(), "OldRig");
  anim.SetRig("NewRig");
  EXPECT_EQ(anim.rig(), "NewRig");
  EXPECT_EQ(anim.pose(), AnimPose{});
  anim.Play("Shoot");
  EXPECT_EQ(anim.pose(), PoseOf(Vec3(0, 1, 0), 2, 90));
}

TEST_F(AnimatorTest, WithoutAControllerNothingHappensButWarnings) {
  Animator& anim = Unit();
  anim.controller = nullptr;
  anim.SetTrigger("Attack");
  Frames(3);
  EXPECT_EQ(anim.currentState(), "");
  EXPECT_EQ(anim.pose(), AnimPose{});
}

TEST_F(AnimatorTest, EventHandlerThatSwitchesTheControllerTakesEffectAfterTheFrame) {
  AnimatorControllerAsset calm;
  calm.SetType(&TypeOf<AnimatorControllerAsset>());
  calm.states = {State("Calm", 1, true)};
  asset_.events.push_back({"Shoot", 0.5f, "Swap"});
  Animator& anim = Unit();
  auto& swapper = anim.entity().AddComponent<Swapper>();
  swapper.next = &calm;
  anim.Play("Shoot");
  Frames(30);  // the swap runs inside the player's update, which finishes on the old controller
  EXPECT_EQ(thrower_->throws, 1);
  EXPECT_EQ(anim.currentState(), "Calm");
  Frames(60);
  EXPECT_EQ(thrower_->throws, 1);  // the new controller has no events
}

}  // namespace
}  // namespace mf::test
