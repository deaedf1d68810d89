/*
 * Builds small controllers in memory, steps an AnimatorPlayer through them with chosen time steps,
 * and checks the state it is in, its state time, its triggers and the events it calls. The tests
 * fill in a controller before making a player from its address, because the player works from that
 * controller. Event checks go through a handler passed to Update that records the calls in order;
 * tests that look only at transitions pass an empty handler. Updates of zero seconds appear as
 * well, since they can fire a time-zero event without moving the state time.
 */
#include "platform/anim/AnimatorPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "tests/platform/anim/AnimTestData.h"

namespace mf {
namespace {

using test::PoseOf;
using test::State;
using test::Transition;

// Records every operation an animator's events call, in order.
struct Calls {
  std::vector<std::string> ops;
  // The lambda holds a pointer to this object, so the Calls must stay in place and outlive the
  // handler. Handlers from separate calls append to the same list, which is why a test can make a
  // new one for every Update.
  AnimatorPlayer::EventHandler Handler() {
    return [this](const std::string& op) { ops.push_back(op); };
  }
  // Compares whole names, and gives 0 for an operation that was not called.
  [[nodiscard]] int Count(const std::string& op) const {
    return int(std::count(ops.begin(), ops.end(), op));
  }
};

// The value is what the parameter holds until SetBool changes it.
AnimParameter Bool(std::string name, bool value = false) {
  return {std::move(name), AnimParameterType::Bool, value};
}
AnimParameter Trigger(std::string name) { return {std::move(name), AnimParameterType::Trigger}; }

// ---------------------------------------------------------------------------------------------
// Events

struct PassCase {
  const char* name;
  // Lets googletest print a failing case by its name instead of its bytes. Being a friend, it adds
  // no member, so the brace lists below still fill name, loop, eventTime, steps and expectedCalls
  // in that order.
  friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
  bool loop;
  float eventTime;          // seconds into a 1-second state
  std::vector<float> steps; // dt of each Update, seconds
  int expectedCalls;
};

class EventPassTest : public ::testing::TestWithParam<PassCase> {};

// With a single state the player starts there without Play and has no transition to take, so the
// count depends only on the loop flag, the event time and the steps.
TEST_P(EventPassTest, FiresOncePerPassOfTheState) {
  const PassCase& c = GetParam();
  AnimatorController ctl;
  ctl.states = {State("Idle", 1.0f, c.loop)};
  ctl.events = {{"Idle", c.eventTime, "Step"}};
  AnimatorPlayer anim(&ctl);
  Calls calls;
  for (float dt : c.steps) anim.Update(dt, calls.Handler());
  EXPECT_EQ(calls.Count("Step"), c.expectedCalls);
}

// 0.25 is exact in binary floating point, so the steps add up to exactly 3 seconds and meet the
// pass boundaries without rounding.
const std::vector<float> kTwelveQuarters(12, 0.25f);  // three full passes

INSTANTIATE_TEST_SUITE_P(
    AnimatorPlayer, EventPassTest,
    ::testing::Values(
        PassCase{"LoopThreePasses", true, 0.5f, kTwelveQuarters, 3},
        PassCase{"LoopOneStepOverTwoPasses", true, 0.5f, {2.0f}, 2},
        PassCase{"LoopLandingExactlyOnTheEventTime", true, 0.5f, {0.5f, 0.0f, 0.25f}, 1},
        // Passes begin at 0, 1, 2 and 3 seconds: the fourth has just begun.
        PassCase{"LoopTimeZeroEventOnEveryPassStart", true, 0.0f, kTwelveQuarters, 4},
        PassCase{"OnceStopsAtItsEnd", false, 0.5f, kTwelveQuarters, 1},
        PassCase{"OnceBigStep", false, 0.5f, {5.0f, 5.0f}, 1},
        PassCase{"OnceEventAtTheVeryEndWhileHeld", false, 1.0f, kTwelveQuarters, 1},
        PassCase{"TimeZeroEventOnEntryEvenWithoutTimePassing", false, 0.0f, {0.0f, 0.0f}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// One step covers the whole of Shoot, so four events come due in a single Update. The list is out
// of time order on purpose: the calls must come at 0.2, 0.2, 0.6, 0.6, while Blink at 0.1 belongs
// to Idle and stays silent.
TEST(AnimatorEvents, CrossedEventsFireInTimeOrderAndOnlyForTheCurrentState) {
  AnimatorController ctl;
  ctl.states = {State("Shoot", 1.0f), State("Idle", 1.0f)};
  ctl.events = {{"Shoot", 0.6f, "ThrowProjectile"},
                {"Idle", 0.1f, "Blink"},
                {"Shoot", 0.2f, "LoadProjectile"},
                {"Shoot", 0.6f, "PlaySound"},  // equal times keep the list's order
                {"Shoot", 0.2f, "Aim"}};
  AnimatorPlayer anim(&ctl);
  Calls calls;
  anim.Update(1.0f, calls.Handler());
  EXPECT_EQ(calls.ops, (std::vector<std::string>{"LoadProjectile", "Aim", "ThrowProjectile", "PlaySound"}));
}

// The handler calls Play while Update is still going through the crossed events. The step also
// covers Late at 0.8, but the player has left Shoot by then, so Late must be dropped. The rest of
// the step is not spent on Idle either, so its time stays 0.
TEST(AnimatorEvents, HandlerThatPlaysAnotherStateEndsTheOldStatesEvents) {
  AnimatorController ctl;
  ctl.states = {State("Shoot", 1.0f), State("Idle", 1.0f, true)};
  ctl.events = {{"Shoot", 0.2f, "ThrowProjectile"},
                {"Shoot", 0.8f, "Late"},
                {"Idle", 0.0f, "IdleStart"}};
  AnimatorPlayer anim(&ctl);
  Calls calls;
  anim.Update(1.0f, [&](const std::string& op) {
    calls.ops.push_back(op);
    if (op == "ThrowProjectile") anim.Play("Idle");
  });
  EXPECT_EQ(calls.ops, (std::vector<std::string>{"ThrowProjectile"}));
  EXPECT_EQ(anim.CurrentState(), "Idle");
  EXPECT_FLOAT_EQ(anim.StateTime(), 0.0f);
  // The time-zero event of a state entered from a handler waits for the next Update.
  anim.Update(0.1f, calls.Handler());
  EXPECT_EQ(calls.ops, (std::vector<std::string>{"ThrowProjectile", "IdleStart"}));
}

// ---------------------------------------------------------------------------------------------
// Play, state speed

// A unit: looping idle, a half-second shoot whose events load and throw a projectile.
class UnitAnimatorTest : public ::testing::Test {
 protected:
  // No default state is named, so players start in Idle, the first one. Shoot goes back to Idle
  // without a trigger once its normalized time reaches 1, which is 0.5 s at normal speed. Tests
  // may still change the controller before they make their player.
  UnitAnimatorTest() {
    ctl.states = {State("Idle", 1.0f, true),
                  State("Shoot", 0.5f)};
    ctl.events = {{"Shoot", 0.0f, "LoadProjectile"}, {"Shoot", 0.25f, "ThrowProjectile"}};
    ctl.transitions = {Transition("Shoot", "Idle", "", 1.0f)};
    ctl.rig = "Knight";
  }
  AnimatorController ctl;
  Log log;
  Calls calls;
};

// Playing the state that is already current must count as a new entry. The second Play resets the
// time from 0.3 to 0, so both the event at 0 and the one at 0.25 come due again.
TEST_F(UnitAnimatorTest, PlayRestartsFromTimeZeroAndRefiresTheTimeZeroEvent) {
  AnimatorPlayer anim(&ctl, &log);
  anim.Play("Shoot");
  anim.Update(0.1f, calls.Handler());
  EXPECT_EQ(calls.Count("LoadProjectile"), 1);
  anim.Update(0.2f, calls.Handler());  // 0.3 s in: thrown
  EXPECT_EQ(calls.Count("ThrowProjectile"), 1);

  anim.Play("Shoot");
  EXPECT_FLOAT_EQ(anim.StateTime(), 0.0f);
  EXPECT_FLOAT_EQ(anim.NormalizedTime(), 0.0f);
  // No time passes here: having entered the state is enough to fire its event at 0.
  anim.Update(0.0f, calls.Handler());
  EXPECT_EQ(calls.Count("LoadProjectile"), 2);
  anim.Update(0.3f, calls.Handler());
  EXPECT_EQ(calls.Count("ThrowProjectile"), 2);
  EXPECT_EQ(log.Lines().size(), 0u);
}

// After 0.06 s the state time is 0.24, just short of the throw; 0.005 s more makes it 0.26.
TEST_F(UnitAnimatorTest, StateSpeedScalesThePlayback) {
  ctl.states[1].speed = 4.0f;  // the throw at 0.25 s of state time comes after 0.0625 s
  AnimatorPlayer anim(&ctl);
  anim.Play("Shoot");
  anim.Update(0.06f, calls.Handler());
  EXPECT_EQ(calls.Count("ThrowProjectile"), 0);
  anim.Update(0.005f, calls.Handler());
  EXPECT_EQ(calls.Count("ThrowProjectile"), 1);
}

// LoadProjectile fires in the first update and must not fire again in the hundred that pass no
// time. Normal playback then goes on from 0.1 to 0.3 and crosses the throw at 0.25.
TEST_F(UnitAnimatorTest, ZeroTimeFreezesTimeEventsAndExitTransitions) {
  AnimatorPlayer anim(&ctl);
  anim.Play("Shoot");
  anim.Update(0.1f, calls.Handler());
  for (int i = 0; i < 100; ++i) anim.Update(0.0f, calls.Handler());  // a stopped weapon's unit
  EXPECT_EQ(anim.CurrentState(), "Shoot");
  EXPECT_FLOAT_EQ(anim.StateTime(), 0.1f);
  EXPECT_EQ(calls.ops, (std::vector<std::string>{"LoadProjectile"}));
  anim.Update(0.2f, calls.Handler());
  EXPECT_EQ(calls.Count("ThrowProjectile"), 1);
}

// The first two steps reach 0.45 s, which is 0.9 of the length and too early to leave. The last
// one reaches 0.5 s, and the change happens within that same update.
TEST_F(UnitAnimatorTest, ExitTimeLeavesWhenThePassFinishes) {
  AnimatorPlayer anim(&ctl);
  anim.Play("Shoot");
  anim.Update(0.25f, calls.Handler());
  anim.Update(0.2f, calls.Handler());
  EXPECT_EQ(anim.CurrentState(), "Shoot");
  anim.Update(0.05f, calls.Handler());
  EXPECT_EQ(anim.CurrentState(), "Idle");
}

TEST_F(UnitAnimatorTest, UnknownNamesWarnAndChangeNothing) {
  AnimatorPlayer anim(&ctl, &log, "Archer");
  anim.Play("Shoot");
  anim.Play("Dance");
  anim.SetTrigger("Merge");
  anim.SetBool("Down", true);
  EXPECT_FALSE(anim.GetBool("Down"));
  EXPECT_EQ(anim.CurrentState(), "Shoot");
  EXPECT_TRUE(log.Contains("Animator of Archer: Play: no state \"Dance\""));
  EXPECT_TRUE(log.Contains("no parameter \"Merge\""));
  // One line for each call with an unknown name: Play, SetTrigger, SetBool and also GetBool, which
  // returns false besides. This is counted before the player without a controller below writes to
  // the same log.
  EXPECT_EQ(log.Lines().size(), 4u);

  AnimatorPlayer silent(&ctl);  // no log: nothing to write to, still no crash
  silent.SetTrigger("Merge");
  // Without a controller there is no state to be in: the name is empty, the pose is a default one
  // and Update calls nothing.
  AnimatorPlayer empty(nullptr, &log);
  empty.SetBool("Down", true);
  empty.Play("Idle");
  empty.Update(1.0f, calls.Handler());
  EXPECT_EQ(empty.CurrentState(), "");
  EXPECT_EQ(empty.CurrentPose(), AnimPose{});
  EXPECT_TRUE(calls.ops.empty());
}

// The rig is the player's own setting once it has been made, and an Update must not bring back the
// controller's.
TEST_F(UnitAnimatorTest, RigStartsAsTheControllersAndCanBeSwapped) {
  AnimatorPlayer anim(&ctl);
  EXPECT_EQ(anim.rig(), "Knight");
  anim.SetRig("KnightLevel2");
  anim.Update(0.1f, calls.Handler());
  EXPECT_EQ(anim.rig(), "KnightLevel2");
}

// ---------------------------------------------------------------------------------------------
// Transitions

TEST(AnimatorTransitions, TriggerIsConsumedByTheTransitionThatTakesIt) {
  AnimatorController ctl;
  ctl.states = {State("Idle", 1.0f, true), State("A", 1.0f, true), State("B", 1.0f, true)};
  ctl.parameters = {Trigger("Go")};
  // Both transitions wait for the same trigger. If the first left it set, the player would go on
  // to B in a later update.
  ctl.transitions = {Transition("Idle", "A", "Go"), Transition("A", "B", "Go")};
  AnimatorPlayer anim(&ctl);
  anim.SetTrigger("Go");
  anim.Update(0.1f, {});
  EXPECT_EQ(anim.CurrentState(), "A");
  EXPECT_FALSE(anim.IsTriggerSet("Go"));
  for (int i = 0; i < 5; ++i) anim.Update(0.1f, {});
  EXPECT_EQ(anim.CurrentState(), "A");
}

// A trigger stays set through updates and through Play until a transition takes it or ResetTrigger
// clears it. Here the one set during Idle moves the player out of Shoot later on.
TEST(AnimatorTransitions, TriggerWaitsUntilATransitionCanUseItOrIsReset) {
  AnimatorController ctl;
  ctl.states = {State("Idle", 1.0f, true), State("Shoot", 0.5f)};
  ctl.parameters = {Trigger("Idle")};
  ctl.transitions = {Transition("Shoot", "Idle", "Idle")};
  AnimatorPlayer anim(&ctl);
  anim.SetTrigger("Idle");  // fired while already idle: nothing takes it yet
  for (int i = 0; i < 3; ++i) anim.Update(0.1f, {});
  EXPECT_TRUE(anim.IsTriggerSet("Idle"));
  anim.Play("Shoot");
  anim.Update(0.1f, {});
  EXPECT_EQ(anim.CurrentState(), "Idle");

  anim.SetTrigger("Idle");
  anim.ResetTrigger("Idle");
  anim.Play("Shoot");
  anim.Update(0.1f, {});
  EXPECT_EQ(anim.CurrentState(), "Shoot");
}

TEST(AnimatorTransitions, AllBoolConditionsMustHold) {
  struct Case { bool down; bool blocked; const char* expected; };
  AnimatorController ctl;
  ctl.states = {State("Up", 1.0f, true), State("Pressed", 1.0f, true)};
  ctl.parameters = {Bool("Down"), Bool("Blocked")};
  ctl.transitions = {Transition("Up", "Pressed", "", std::nullopt, {{"Down", true}, {"Blocked", false}})};
  // Only the last case meets both conditions, Down true and Blocked false; the others fail one or
  // both.
  for (const Case& c : {Case{false, false, "Up"}, Case{true, true, "Up"}, Case{false, true, "Up"},
                        Case{true, false, "Pressed"}}) {
    // Shows the case as two digits, Down first: "10" is down and not blocked.
    SCOPED_TRACE(std::to_string(c.down) + std::to_string(c.blocked));
    // A new player for each case, so neither the state nor the bools carry over from the one
    // before.
    AnimatorPlayer anim(&ctl);
    anim.SetBool("Down", c.down);
    anim.SetBool("Blocked", c.blocked);
    EXPECT_EQ(anim.GetBool("Down"), c.down);
    anim.Update(0.1f, {});
    EXPECT_EQ(anim.CurrentState(), c.expected);
  }
}

// The first move needs no SetBool because Down starts out true. The two transitions want opposite
// values, so the player rests in Pressed until the bool changes.
TEST(AnimatorTransitions, BoolDefaultsComeFromTheController) {
  AnimatorController ctl;
  ctl.states = {State("Up", 1.0f, true), State("Pressed", 1.0f, true)};
  ctl.parameters = {Bool("Down", true)};
  ctl.transitions = {Transition("Up", "Pressed", "", std::nullopt, {{"Down", true}}),
                     Transition("Pressed", "Up", "", std::nullopt, {{"Down", false}})};
  AnimatorPlayer anim(&ctl);
  anim.Update(0.1f, {});
  EXPECT_EQ(anim.CurrentState(), "Pressed");
  anim.SetBool("Down", false);
  anim.Update(0.1f, {});
  EXPECT_EQ(anim.CurrentState(), "Up");
}

// The exit time is a share of the state's length, not seconds: 1.4 s of 2 s is 0.7, below 0.75.
// Until then the trigger must be kept, not used up by the attempt.
TEST(AnimatorTransitions, ExitTimeHoldsBackATriggeredTransition) {
  AnimatorController ctl;
  ctl.states = {State("Walk", 2.0f, true), State("Stop", 1.0f, true)};
  ctl.parameters = {Trigger("Halt")};
  ctl.transitions = {Transition("Walk", "Stop", "Halt", 0.75f)};
  AnimatorPlayer anim(&ctl);
  anim.SetTrigger("Halt");
  anim.Update(1.4f, {});
  EXPECT_EQ(anim.CurrentState(), "Walk");
  EXPECT_TRUE(anim.IsTriggerSet("Halt"));
  anim.Update(0.1f, {});  // 1.5 s = 0.75 of the length
  EXPECT_EQ(anim.CurrentState(), "Stop");
  EXPECT_FALSE(anim.IsTriggerSet("Halt"));
}

// Reaching the exit time needs a small tolerance. An exact comparison would miss the 30th frame
// and leave one frame late.
TEST(AnimatorTransitions, ExitTimeOfOneOnALoopLeavesAfterTheFirstPass) {
  AnimatorController ctl;
  ctl.states = {State("Spin", 0.5f, true), State("Rest", 1.0f, true)};
  ctl.transitions = {Transition("Spin", "Rest", "", 1.0f)};
  AnimatorPlayer anim(&ctl);
  for (int i = 0; i < 29; ++i) anim.Update(1.0f / 60.0f, {});
  EXPECT_EQ(anim.CurrentState(), "Spin");
  anim.Update(1.0f / 60.0f, {});  // 30 frames of 1/60 s: float sum a hair under 0.5
  EXPECT_EQ(anim.CurrentState(), "Rest");
}

// The change happens inside Update, and Glow fires in that same call. This differs from a Play
// made by a handler, whose time-zero event waits for the next Update.
TEST(AnimatorTransitions, AnyStateTransitionEntersAndFiresTheTimeZeroEventAtOnce) {
  AnimatorController ctl;
  ctl.states = {State("Idle", 1.0f, true), State("MergeAnim", 1.0f)};
  ctl.parameters = {Trigger("Merge")};
  ctl.transitions = {Transition(std::string(kAnyState), "MergeAnim", "Merge")};
  ctl.events = {{"MergeAnim", 0.0f, "Glow"}};
  AnimatorPlayer anim(&ctl);
  Calls calls;
  anim.SetTrigger("Merge");
  anim.Update(0.1f, calls.Handler());
  EXPECT_EQ(anim.CurrentState(), "MergeAnim");
  EXPECT_EQ(calls.Count("Glow"), 1);

  anim.Update(0.5f, calls.Handler());
  anim.SetTrigger("Merge");  // again while merging: restarts it
  anim.Update(0.1f, calls.Handler());
  // Exactly 0: the step that takes a transition is not carried over into the state it enters.
  EXPECT_FLOAT_EQ(anim.StateTime(), 0.0f);
  EXPECT_EQ(calls.Count("Glow"), 2);

  // A copy, so the controller that the first player points to keeps its setting.
  AnimatorController noSelf = ctl;
  noSelf.transitions[0].canTransitionToSelf = false;
  AnimatorPlayer held(&noSelf);
  held.Play("MergeAnim");
  held.SetTrigger("Merge");
  held.Update(0.1f, {});
  EXPECT_FLOAT_EQ(held.StateTime(), 0.1f);
  EXPECT_TRUE(held.IsTriggerSet("Merge"));
}

// None of the transitions has a condition, so A to C is ready along with A to B, and B to C is
// ready on arrival. Stopping in B after one update shows that list order decides and that
// transitions do not chain.
TEST(AnimatorTransitions, FirstListedTransitionWinsAndOnlyOneIsTakenPerUpdate) {
  AnimatorController ctl;
  ctl.states = {State("A", 1.0f, true), State("B", 1.0f, true), State("C", 1.0f, true)};
  ctl.transitions = {Transition("A", "B"), Transition("A", "C"), Transition("B", "C")};
  AnimatorPlayer anim(&ctl);
  anim.Update(0.1f, {});
  EXPECT_EQ(anim.CurrentState(), "B");
  anim.Update(0.1f, {});
  EXPECT_EQ(anim.CurrentState(), "C");
}

// A default state that exists wins over list order. One that does not exist must still leave the
// player in a usable state.
TEST(AnimatorTransitions, DefaultStateStartsAndAMissingOneFallsBackToTheFirstWithAWarning) {
  AnimatorController ctl;
  ctl.states = {State("A"), State("B")};
  ctl.defaultState = "B";
  EXPECT_EQ(AnimatorPlayer(&ctl).CurrentState(), "B");
  ctl.defaultState = "Missing";
  Log log;
  EXPECT_EQ(AnimatorPlayer(&ctl, &log).CurrentState(), "A");
  EXPECT_TRUE(log.Contains("no default state \"Missing\""));
}

}  // namespace
}  // namespace mf
