/*
 * Checks animation data without a running engine: how keyframes become a pose, and what Validate
 * reports about a controller. Attack() feeds the pose tests and is also the second state of
 * Sound(), so a change to its length or keys affects both halves. Each broken case takes a fresh
 * Sound(), spoils one thing and expects exactly one complaint, which works only while Sound()
 * itself has none.
 */
#include "platform/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/anim/AnimatorPlayer.h"
#include "tests/platform/anim/AnimTestData.h"

namespace mf {
namespace {

using test::PoseOf;
using test::State;
using test::Transition;

// An attack that lunges 0.3 forward, grows and turns, then comes back over half a second.
AnimState Attack() {
  AnimState s = State("Attack", 0.5f);
  AnimPose peak = PoseOf({0.0f, 0.0f, 0.3f}, 1.2f, 20.0f);
  peak.alpha = 0.5f;
  // The empty braces are the default pose: no offset, scale 1, no turn, alpha 1. The state
  // therefore starts and ends at rest.
  s.keyframes = {{0.0f, {}}, {0.25f, peak}, {0.5f, {}}};
  return s;
}

TEST(AnimStatePose, InterpolatesLinearlyBetweenKeysAndClampsOutside) {
  struct Case { float time; float z; float scale; float turn; float alpha; };
  const AnimState s = Attack();
  // At 0.125 the pose is halfway to the peak, so z is 0.15 and alpha 0.75. At 0.4375 it is three
  // quarters of the way back from 0.25 to 0.5, which leaves a quarter of the peak: z 0.075, scale
  // 1.05, turn 5. Times -1 and 9 take the first and last key.
  for (const Case& c : {Case{-1.0f, 0.0f, 1.0f, 0.0f, 1.0f}, Case{0.0f, 0.0f, 1.0f, 0.0f, 1.0f},
                        Case{0.125f, 0.15f, 1.1f, 10.0f, 0.75f}, Case{0.25f, 0.3f, 1.2f, 20.0f, 0.5f},
                        Case{0.4375f, 0.075f, 1.05f, 5.0f, 0.875f}, Case{9.0f, 0.0f, 1.0f, 0.0f, 1.0f}}) {
    SCOPED_TRACE(c.time);
    const AnimPose p = s.SamplePose(c.time);
    EXPECT_FLOAT_EQ(p.offset.x, 0.0f);
    EXPECT_NEAR(p.offset.z, c.z, 1e-6f);
    EXPECT_NEAR(p.scale, c.scale, 1e-6f);
    EXPECT_NEAR(p.turnDegrees, c.turn, 1e-5f);
    EXPECT_NEAR(p.alpha, c.alpha, 1e-6f);
  }
  EXPECT_EQ(AnimState{}.SamplePose(0.3f), AnimPose{});
}

TEST(AnimStatePose, AnimatorPoseFollowsStateTimeAndHoldsAtTheEnd) {
  AnimatorController ctl;
  ctl.states = {Attack()};
  AnimatorPlayer anim(&ctl);
  anim.Update(0.125f, {});
  EXPECT_NEAR(anim.CurrentPose().offset.z, 0.15f, 1e-6f);
  anim.Update(0.125f, {});
  EXPECT_NEAR(anim.CurrentPose().scale, 1.2f, 1e-6f);
  // The updates add up to 5.25 s in a state of 0.5 s that does not loop, so the time stops at the
  // end and the normalized time is 1, not 10.5.
  anim.Update(5.0f, {});
  EXPECT_EQ(anim.CurrentPose(), AnimPose{});
  EXPECT_FLOAT_EQ(anim.NormalizedTime(), 1.0f);
}

// A sound unit controller; each case breaks one thing.
AnimatorController Sound() {
  AnimatorController c;
  c.states = {State("Idle", 1.0f, true), Attack()};
  // One parameter of each kind, so a case can name an existing parameter of the wrong kind.
  c.parameters = {{"Down", AnimParameterType::Bool}, {"Shoot", AnimParameterType::Trigger}};
  c.transitions = {Transition("Idle", "Attack", "Shoot", std::nullopt, {{"Down", true}}),
                   Transition("Attack", "Idle", "", 1.0f)};
  c.events = {{"Attack", 0.25f, "ThrowProjectile"}};
  c.defaultState = "Idle";
  return c;
}

TEST(AnimatorControllerValidate, ASoundControllerHasNoComplaints) {
  EXPECT_TRUE(Sound().Validate().empty());
}

struct BrokenCase {
  const char* name;
  friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(AnimatorController&)> breakIt;
  const char* fragment;
};

class AnimatorControllerBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AnimatorControllerBroken, NamesWhatIsWrong) {
  AnimatorController c = Sound();
  GetParam().breakIt(c);
  const std::vector<std::string> problems = c.Validate();
  // Exactly one complaint, so a fault must not be reported twice. The empty check keeps the
  // message from reading problems[0] when there is none.
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0]);
  EXPECT_NE(problems[0].find(GetParam().fragment), std::string::npos) << problems[0];
}

// The lambdas rely on the order in Sound(): states[1] is Attack and transitions[0] carries the
// trigger and the condition. The event at 0.75 lies past Attack's length of 0.5, and the swapped
// keys run 0.25, 0, 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerBroken,
    ::testing::Values(
        BrokenCase{"DuplicateState", [](auto& c) { c.states.push_back(State("Idle")); },
                   "state \"Idle\" is defined twice"},
        BrokenCase{"NegativeLength", [](auto& c) { c.states[0].length = -1.0f; }, "length must be"},
        BrokenCase{"UnsortedKeys", [](auto& c) { std::swap(c.states[1].keyframes[0], c.states[1].keyframes[1]); },
                   "not sorted"},
        BrokenCase{"UnknownTarget", [](auto& c) { c.transitions[1].to = "Idel"; }, "no state \"Idel\""},
        BrokenCase{"UnknownCondition", [](auto& c) { c.transitions[0].conditions[0].parameter = "Dwn"; },
                   "no parameter \"Dwn\""},
        BrokenCase{"ConditionOnATrigger", [](auto& c) { c.transitions[0].conditions[0].parameter = "Shoot"; },
                   "which is a trigger, not a bool"},
        BrokenCase{"TriggerThatIsABool", [](auto& c) { c.transitions[0].trigger = "Down"; },
                   "\"Down\" is a bool, not a trigger"},
        BrokenCase{"EventPastTheEnd", [](auto& c) { c.events[0].time = 0.75f; }, "within the state's length"},
        BrokenCase{"EventOfNoState", [](auto& c) { c.events[0].state = "Shot"; }, "no state \"Shot\""},
        BrokenCase{"UnknownDefault", [](auto& c) { c.defaultState = "Rest"; }, "default state \"Rest\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mf
