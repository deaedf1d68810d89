#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/DataLimits.h"

namespace mf {

namespace {
constexpr double kTicksPerMicrosecond = double(Time::kTicksPerSecond / 1'000'000);
constexpr double kSeconds = double(Time::kTicksPerSecond);

float ClampScale(float s) { return s > 0 ? std::min(s, DataLimits::kMaxTimeScale) : 0.0f; }  // NaN too

int64_t SaturatingSum(int64_t a, int64_t b) { return b > INT64_MAX - a ? INT64_MAX : a + b; }  // both >= 0

}  // namespace

int64_t Time::FrameTicks(double seconds) {
  if (!(seconds > 0)) return 0;  // NaN too
  if (seconds >= double(kMaxFrameTicks) / kSeconds) return kMaxFrameTicks;
  return int64_t(seconds * kSeconds + 0.5);  // to the nearest tick; positive here
}

int64_t Time::DurationTicks(double seconds) {
  if (std::isnan(seconds)) return kForever;
  const double ticks = std::round(seconds * 1e6) * kTicksPerMicrosecond;
  if (ticks >= double(kForever)) return kForever;
  if (ticks <= -double(kForever)) return -kForever;
  return int64_t(ticks);
}

void Time::SetTimeScale(float s) { timeScale.value_ = ClampScale(s); }

void Time::Advance(double realDelta) {
  const int64_t real = FrameTicks(realDelta);
  // The scale is held to SetTimeScale's bounds, so a frame's scaled ticks stay far below
  // what the running totals can hold.
  const double scale = double(ClampScale(timeScale));
  const int64_t scaled = int64_t(double(real) * scale + 0.5);
  realTicks = SaturatingSum(realTicks, real);
  scaledTicks = SaturatingSum(scaledTicks, scaled);
  fixedTicks = SaturatingSum(fixedTicks, scaled);
  unscaledDeltaTime = float(double(real) / kSeconds);
  deltaTime = float(double(scaled) / kSeconds);
  time = double(scaledTicks) / kSeconds;
  realtimeSinceStartup = double(realTicks) / kSeconds;
  ++frameCount;
}

bool Time::TakeFixedStep() {
  if (fixedDeltaTime != stepSeconds_) {  // worked out again only when the game changes it
    stepSeconds_ = fixedDeltaTime;
    // At least a microsecond: a zero step would never empty the accumulator.
    stepTicks_ = std::max<int64_t>(DurationTicks(fixedDeltaTime), kTicksPerSecond / 1'000'000);
  }
  if (fixedTicks < stepTicks_) return false;
  fixedTicks -= stepTicks_;
  return true;
}

}  // namespace mf
