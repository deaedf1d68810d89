// The one gate of the time scale: freezes are handles, and what writers ask for during a
// freeze is kept and applied when the last freeze goes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/TimeFreeze.h"
#include "tests/support/CaseName.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

// Plays scripted sequences of freezes, releases and scale requests on a TimeFreeze that governs a
// plain Time, and checks the scale and the frozen state after each step. The steps of a row build
// on each other through two handles, A and B. Thaws are counted through a callback and compared
// with the falls from frozen to unfrozen seen from outside. A separate test covers holds taken and
// released by name, and the moving of a handle.
struct Step {
  const char* what;  // "freeze A", "freeze B", "release A", "release B", "ask S", "clear"
  float ask = 0;
  float scale = 0;  // the scale after the step
  bool frozen = false;
};

struct FreezeCase {
  const char* label;
  std::vector<Step> steps;
};

class TimeFreezeTest : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(TimeFreezeTest, TheLastWishStandsWhenTheLastFreezeGoes) {
  Time time;
  // Not the usual 1, so a release that put back a fixed scale instead of the stopped one would
  // show.
  TimeScaleSeam::Set(time, 1.5f);
  TimeFreeze freeze(time);
  // Optional, so that a step can destroy a handle as well as release it. Declared after the gate,
  // they are destroyed before it.
  std::optional<TimeFreeze::Handle> a, b;
  int thawed = 0;
  freeze.onThawed.Add([&] { ++thawed; });
  int expectedThaws = 0;
  bool wasFrozen = false;
  for (const Step& s : GetParam().steps) {
    SCOPED_TRACE(s.what);
    const std::string what = s.what;
    // A request returns true only when it is applied at once, so the state before the step gives
    // the expected answer.
    if (what == "freeze A") a = freeze.Freeze(TimeFreeze::kRewardPanel);
    else if (what == "freeze B") b = freeze.Freeze(TimeFreeze::kRewardedVideo);
    else if (what == "release A") a->Release();
    else if (what == "drop A") a.reset();  // the owner went
    else if (what == "release B") b->Release();
    else if (what == "ask") EXPECT_EQ(freeze.Request(s.ask), !wasFrozen);
    else if (what == "clear") freeze.Clear();
    else FAIL() << "unknown step";
    // Only the step that ends the last freeze counts: with A and B held, releasing A adds nothing
    // and releasing B adds one. A clear ends the freeze without a thaw.
    if (wasFrozen && !freeze.Frozen() && what != "clear") ++expectedThaws;
    wasFrozen = freeze.Frozen();
    EXPECT_FLOAT_EQ(time.timeScale, s.scale);
    EXPECT_EQ(freeze.Frozen(), s.frozen);
  }
  EXPECT_EQ(thawed, expectedThaws);
}

// Of several refused wishes the last one counts: 3, then 1, gives 1 at the release. In the last
// row the clear leaves the scale at 0, so B stops a scale of 0 and gives 0 back, and the stale
// handle A does not end B's freeze.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TimeFreezeTest,
    ::testing::Values(
        FreezeCase{"a freeze alone gives back the scale it stopped",
                   {{"freeze A", 0, 0, true}, {"release A", 0, 1.5f, false}}},
        FreezeCase{"a wish refused meanwhile is applied at the release",
                   {{"freeze A", 0, 0, true}, {"ask", 3, 0, true}, {"ask", 1, 0, true}, {"release A", 0, 1, false}}},
        FreezeCase{"nested freezes: only the last release applies",
                   {{"freeze A", 0, 0, true},
                    {"freeze B", 0, 0, true},
                    {"release A", 0, 0, true},
                    {"ask", 1, 0, true},
                    {"release B", 0, 1, false},
                    {"ask", 2, 2, false}}},
        FreezeCase{"releasing twice lets go once",
                   {{"freeze A", 0, 0, true},
                    {"freeze B", 0, 0, true},
                    {"release A", 0, 0, true},
                    {"release A", 0, 0, true},
                    {"release B", 0, 1.5f, false}}},
        FreezeCase{"an owner that goes lets go",
                   {{"freeze A", 0, 0, true}, {"ask", 2, 0, true}, {"drop A", 0, 2, false}}},
        FreezeCase{"a cleared session's handles drop nothing of the next",
                   {{"freeze A", 0, 0, true},
                    {"clear", 0, 0, false},
                    {"freeze B", 0, 0, true},
                    {"release A", 0, 0, true},
                    {"release B", 0, 0, false}}}),
    LabelName());

TEST(TimeFreezeNamed, ANamedHoldIsTakenOnceAndReleasedByName) {
  Time time;
  TimeFreeze freeze(time);
  freeze.Take(TimeFreeze::kWinPanel);
  freeze.Take(TimeFreeze::kWinPanel);  // idempotent
  TimeFreeze::Handle video = freeze.Freeze(TimeFreeze::kRewardedVideo);
  EXPECT_TRUE(freeze.Holds(TimeFreeze::kWinPanel));
  // One release is enough although the name was taken twice, as the second take added no hold.
  freeze.Release(TimeFreeze::kWinPanel);
  EXPECT_FALSE(freeze.Holds(TimeFreeze::kWinPanel));
  EXPECT_TRUE(freeze.Frozen());
  TimeFreeze::Handle moved = std::move(video);
  // The hold went over to the new handle, so the old one is empty while the name stays held.
  EXPECT_FALSE(video.Held());
  EXPECT_TRUE(freeze.Holds(TimeFreeze::kRewardedVideo));
  moved.Release();
  EXPECT_FALSE(freeze.Frozen());
  EXPECT_FLOAT_EQ(time.timeScale, 1.0f);
}

}  // namespace
}  // namespace mf::test
