// Bounds that designer data keeps and the engine holds to: beyond them a value no longer
// means what the game does with it (a clock that overflows, a wait that never ends).
#pragma once

#include <cmath>

namespace mf::DataLimits {

/// The highest global time scale: the engine clamps to it, data may not ask for more.
inline constexpr float kMaxTimeScale = 100.0f;
/// The longest delay or duration in designer data, seconds.
inline constexpr float kMaxSeconds = 3600.0f;

/// A delay or duration: finite, from 0 to kMaxSeconds.
[[nodiscard]] inline bool Seconds(float s) { return std::isfinite(s) && s >= 0 && s <= kMaxSeconds; }
/// A wait between repeats: above 0 and at most kMaxSeconds.
[[nodiscard]] inline bool Interval(float s) { return std::isfinite(s) && s > 0 && s <= kMaxSeconds; }
/// A time scale the data may set: above 0 and at most kMaxTimeScale.
[[nodiscard]] inline bool TimeScale(float s) { return std::isfinite(s) && s > 0 && s <= kMaxTimeScale; }

}  // namespace mf::DataLimits
