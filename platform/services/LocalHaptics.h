// Haptics for the desktop: counts the taps played (tests and the driver read the count) and,
// when the window front end sets a rumble hook, rumbles the connected controller briefly.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/services/Haptics.h"

namespace mf {

class LocalHaptics final : public Haptics {
 public:
  /// Rumble of one light tap: strength in [0, 1], length in milliseconds.
  static constexpr float kLightStrength = 0.3f;
  static constexpr int kLightMs = 25;

  using Rumble = std::function<void(float strength, int ms)>;

  /// Counts the tap and rumbles through the hook, only while enabled.
  void LightImpact() override;
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  [[nodiscard]] bool IsEnabled() const override { return enabled_; }

  /// Taps played since construction (taps while switched off are not counted).
  [[nodiscard]] size_t Count() const { return count_; }
  /// Sets (or clears with {}) the controller rumble; kept until replaced.
  void SetRumble(Rumble rumble) { rumble_ = std::move(rumble); }

 private:
  bool enabled_ = true;
  size_t count_ = 0;
  Rumble rumble_;
};

}  // namespace mf
