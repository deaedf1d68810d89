// The clocks of one frame. Seconds throughout: `deltaTime` and `time` are scaled game time,
// the `unscaled`/`realtime` values are real time (headless: exactly 1/60 s a frame).
#pragma once

#include <cstdint>

namespace mf {

struct Time {
  float deltaTime = 0;            // scaled length of this frame
  float unscaledDeltaTime = 0;    // real length of this frame, capped at 1/3 s
  double time = 0;                // game clock: sum of deltaTime
  double realtimeSinceStartup = 0;
  float fixedDeltaTime = 0.02f;   // physics step, scaled seconds
  float timeScale = 1;            // the global time scale (>= 0); read at the start of a frame
  double fixedAccumulator = 0;
  int64_t frameCount = 0;
  int targetFrameRate = 60;

  /// Sets the global time scale; negative values clamp to 0. Shows from the next frame.
  void SetTimeScale(float s) { timeScale = s < 0 ? 0 : s; }
};

}  // namespace mf
