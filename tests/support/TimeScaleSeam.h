// Tests and benchmarks set the time scale directly, as no game code can: the game's writers
// go through the engine's TimeFreeze.
#pragma once

#include "platform/core/Time.h"

namespace mf {

struct TimeScaleSeam {
  static void Set(Time& time, float scale) { time.SetTimeScale(scale); }
};

}  // namespace mf
