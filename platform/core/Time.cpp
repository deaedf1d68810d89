#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace mf {

namespace {
constexpr double kTicksPerMicrosecond = double(Time::kTicksPerSecond / 1'000'000);
constexpr double kSeconds = double(Time::kTicksPerSecond);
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

void Time::Advance(double realDelta) {
  const int64_t real = FrameTicks(realDelta);
  // The product stays below 2^63 for any scale a game would set; beyond, it saturates. A
  // scale written straight into the field below 0 (or NaN) counts as 0.
  const double scale = timeScale > 0 ? double(timeScale) : 0.0;
  const double scaledExact = std::min(double(real) * scale, double(kForever));
  const int64_t scaled = int64_t(scaledExact + 0.5);  // the scale is never negative
  realTicks += real;
  scaledTicks += scaled;
  fixedTicks += scaled;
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
