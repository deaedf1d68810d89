// The clocks of one frame. Seconds throughout: `deltaTime` and `time` are scaled game time,
// the `unscaled`/`realtime` values are real time (headless: exactly 1/60 s a frame).
// The clocks count whole ticks of 1/3,000,000,000 s, in which a nanosecond, 1/60 s and a
// microsecond are all whole, and the seconds are read off those counts: no sum of rounded
// frame lengths drifts, so a wait of N seconds ends at the first frame that reaches it.
#pragma once

#include <cstdint>

namespace mf {

// The global time scale (>= 0), read by anyone as a float. Only `TimeFreeze` sets it (tests
// and benchmarks through their seam), so no writer can unfreeze a frozen game.
class TimeScale {
 public:
  constexpr operator float() const { return value_; }  // NOLINT: reads as the float it is

 private:
  friend struct Time;
  float value_ = 1;
};

struct Time {
  static constexpr int64_t kTicksPerSecond = 3'000'000'000;
  static constexpr int64_t kMaxFrameTicks = kTicksPerSecond / 3;  // a frame counts at most 1/3 s
  static constexpr int64_t kForever = INT64_MAX / 4;              // a wait that never ends

  float deltaTime = 0;            // scaled length of this frame
  float unscaledDeltaTime = 0;    // real length of this frame, capped at 1/3 s
  double time = 0;                // game clock: sum of deltaTime
  double realtimeSinceStartup = 0;
  float fixedDeltaTime = 0.02f;   // physics step, scaled seconds
  TimeScale timeScale;            // 0 to 100; read at the start of a frame; set through TimeFreeze
  int64_t frameCount = 0;
  int targetFrameRate = 60;

  // The same clocks in ticks: `time` is scaledTicks / kTicksPerSecond, and so on.
  int64_t scaledTicks = 0;
  int64_t realTicks = 0;
  int64_t fixedTicks = 0;  // scaled ticks not yet taken by physics steps

  /// Starts a frame of `realDelta` seconds of real time (capped at 1/3 s, at least 0).
  void Advance(double realDelta);
  /// Takes one physics step out of the scaled time not yet stepped, if it holds a whole one.
  bool TakeFixedStep();

  /// A measured frame length in ticks, to the nearest tick, capped at 1/3 s.
  [[nodiscard]] static int64_t FrameTicks(double seconds);
  /// A designer's duration (a wait, the physics step) in ticks. It is rounded to the
  /// microsecond first, so a float field's representation error (0.1f is 0.100000001)
  /// never costs a frame. NaN and durations beyond years wait for ever.
  [[nodiscard]] static int64_t DurationTicks(double seconds);

 private:
  friend class TimeFreeze;
  friend struct TimeScaleSeam;  // tests and benchmarks

  /// Sets the global time scale, clamped to [0, DataLimits::kMaxTimeScale] (NaN gives 0).
  /// Shows from the next frame.
  void SetTimeScale(float s);

  float stepSeconds_ = -1;  // the fixedDeltaTime stepTicks_ was worked out from
  int64_t stepTicks_ = 0;
};

}  // namespace mf
