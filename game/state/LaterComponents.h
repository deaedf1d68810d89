// Reaching game components by their registered type name: the speed-up and base-upgrade
// panels are called this way, so a scene without them (or a build before them) just skips
// the call. Every live component of that type is addressed.
#pragma once

#include <string_view>

namespace mf {

class LaterComponents final {
 public:
  LaterComponents() = delete;
  /// Calls the registered no-argument operation `method` on every live `type`; returns how
  /// many were called (0 when the type or the operation is unknown).
  static int Call(std::string_view type, std::string_view method);
  /// Sets the registered bool field `field` of every live `type`; returns how many.
  static int SetBool(std::string_view type, std::string_view field, bool value);
  /// Stops every routine of every live `type`; returns how many components.
  static int StopAllRoutines(std::string_view type);
};

}  // namespace mf
