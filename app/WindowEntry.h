// The window front end registers itself here when it is linked in, so the command line
// works in builds without it.
#pragma once

#include <functional>
#include <string>

#include "app/Commands.h"

namespace mf {

struct WindowEntry {
  /// Plays in a window; returns the exit code.
  static inline std::function<int(const CommonOptions&)> play;
  /// Runs the driver with a window.
  static inline std::function<int(const CommonOptions&, const DriveOptions&)> drive;
};

}  // namespace mf
