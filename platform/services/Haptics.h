// The haptics plug-in as the game sees it: a light tap and a global on/off switch.
#pragma once

namespace mf {

class Haptics {
 public:
  virtual ~Haptics() = default;

  /// Plays one light tap; does nothing while switched off.
  virtual void LightImpact() = 0;
  /// The global switch (on when the service starts).
  virtual void SetEnabled(bool enabled) = 0;
  [[nodiscard]] virtual bool IsEnabled() const = 0;
};

}  // namespace mf
