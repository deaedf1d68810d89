// Rumble of the first connected game controller, for the haptics service. Does nothing when
// no controller is connected; one plugged in later is picked up at the next Rumble.
#pragma once

#include <memory>

namespace mf {
class Log;
}  // namespace mf

namespace mf::gfx {


class ControllerRumble {
 public:
  /// `log` (optional) must outlive this.
  explicit ControllerRumble(Log* log = nullptr);
  ~ControllerRumble();
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  /// Shakes both motors at `strength` (0..1) for `ms` milliseconds; a no-op without a controller.
  void Rumble(float strength, int ms);
  /// True when a controller is open now.
  [[nodiscard]] bool HasController() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf::gfx
