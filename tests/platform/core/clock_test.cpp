// The exact clock: a wait of N seconds ends at the first frame whose clock reaches start + N,
// however many frames have run and whatever the frame lengths were.
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "tests/support/EngineFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

struct Waiter : Component {
  int64_t endedAt = -1;
  Routine Wait(bool real, double seconds) {
    if (real)
      co_await WaitForSecondsRealtime(seconds);
    else
      co_await WaitForSeconds(seconds);
    endedAt = Engine::Current().time().frameCount;
  }
};

struct WaitCase {
  const char* name;
  bool real;
  double seconds;
  float timeScale;
  int64_t startAfter;  // frames run before the wait is declared
  int64_t endFrame;
  friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class ExactClockTest : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ExactClockTest, WaitEndsAtTheFirstFrameThatReachesIt) {
  const WaitCase& c = GetParam();
  auto& w = world().CreateEntity("w").AddComponent<Waiter>();
  TimeScaleSeam::Set(time(), c.timeScale);
  Frames(int(c.startAfter));
  w.StartRoutine("Wait", w.Wait(c.real, c.seconds));
  while (w.endedAt < 0 && time().frameCount < c.endFrame + 10) Frames(1);
  EXPECT_EQ(w.endedAt, c.endFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ExactClockTest,
    ::testing::Values(
        // The win panel's delay: 1.5 s of real time declared after frame 2 ends at frame 92.
        WaitCase{"WinPanelDelay", true, 1.5, 1.0f, 2, 92},
        WaitCase{"TenthOfASecond", false, 0.1, 1.0f, 7, 13},
        WaitCase{"FloatTenth", false, double(0.1f), 1.0f, 5, 11},
        WaitCase{"ThirtyFiveHundredths", false, 0.35, 1.0f, 1, 22},
        WaitCase{"ScaledAtDoubleSpeed", false, 1.5, 2.0f, 2, 47},
        WaitCase{"RealWhileFrozen", true, 0.5, 0.0f, 3, 33},
        WaitCase{"AfterTenMinutes", true, 1.5, 1.0f, 36000, 36090},
        WaitCase{"ZeroWaitsAFrame", false, 0.0, 1.0f, 4, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeTest, ClocksAreTheExactTickCountsInSeconds) {
  Time t;
  for (int i = 0; i < 600000; ++i) t.Advance(1.0 / 60);
  EXPECT_EQ(t.realtimeSinceStartup, 10000.0);  // summing 1/60 would have drifted
  EXPECT_EQ(t.time, 10000.0);
  EXPECT_EQ(t.frameCount, 600000);

  // The window passes measured lengths; nanoseconds are whole ticks, so they add up exactly.
  Time w;
  const long long ns[] = {16'666'667, 16'666'666, 33'000'001, 7'999'999};
  long long total = 0;
  for (int round = 0; round < 1000; ++round)
    for (long long n : ns) {
      w.Advance(double(n) / 1e9);
      total += n;
    }
  EXPECT_EQ(w.realTicks, total * (Time::kTicksPerSecond / 1'000'000'000));
  EXPECT_EQ(w.realtimeSinceStartup, double(total) / 1e9);
}

TEST(TimeTest, FrameLengthsAreCappedAndTheTimeScaleScalesThem) {
  Time t;
  t.Advance(5.0);  // a stall counts as 1/3 s
  EXPECT_EQ(t.realTicks, Time::kTicksPerSecond / 3);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 1.0f / 3);
  t.Advance(-1.0);
  t.Advance(std::nan(""));
  EXPECT_EQ(t.realTicks, Time::kTicksPerSecond / 3);
  TimeScaleSeam::Set(t, 0.5f);
  t.Advance(0.1);
  EXPECT_EQ(t.scaledTicks, Time::kTicksPerSecond / 3 + Time::kTicksPerSecond / 20);
  EXPECT_FLOAT_EQ(t.deltaTime, 0.05f);
}

// However large a scale is asked for, the clock runs at most 100 times real time and its
// running totals never overflow (the fourth frame at 1e30 did).
TEST(TimeTest, TheTimeScaleIsHeldToAHundred) {
  const struct {
    float asked, held;
  } rows[] = {{1e30f, 100}, {100, 100}, {250, 100}, {std::numeric_limits<float>::infinity(), 100}, {-3, 0},
              {std::nanf(""), 0}, {2.5f, 2.5f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.asked);
    Time t;
    TimeScaleSeam::Set(t, r.asked);
    EXPECT_EQ(t.timeScale, r.held);
    for (int f = 0; f < 600; ++f) t.Advance(1.0 / 60);
    EXPECT_DOUBLE_EQ(t.time, 10.0 * double(r.held));
  }
  Time longest;  // the longest frames at the highest scale, for an hour of real time
  TimeScaleSeam::Set(longest, 1e30f);
  for (int f = 0; f < 3 * 3600; ++f) longest.Advance(1.0 / 3);
  EXPECT_DOUBLE_EQ(longest.time, 3600.0 * 100);
  EXPECT_GT(longest.scaledTicks, 0);
}

TEST(TimeTest, PhysicsStepsFiveEverySixFramesAtSixtyFramesASecond) {
  Time t;
  int steps = 0;
  for (int f = 0; f < 6000; ++f) {
    t.Advance(1.0 / 60);
    while (t.TakeFixedStep()) ++steps;
  }
  EXPECT_EQ(steps, 5000);  // 100 s of 0.02 s steps, none lost or gained to rounding
  EXPECT_EQ(t.fixedTicks, 0);
}

}  // namespace
}  // namespace mf::test
