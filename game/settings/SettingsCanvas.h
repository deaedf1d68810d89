// The sound and vibration switches: both live only in the store ("SoundDisabled",
// "VibrationDisabled"; any non-zero value is off) and are applied at once to the global
// audio volume and the haptics service's switch. Applied when created and again on the
// first frame, so a level plays by the stored settings from its very first sound.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class SettingsCanvas : public Component {
 public:
  static inline Ref<SettingsCanvas> instance;

  void Awake() override;
  void Start() override;

  // Buttons (through SettingToggleCanvas for the two switches).
  /// Stores 1 if the stored value is 0, else 0; then applies it.
  void ToggleVibrations();
  void ToggleSound();
  /// Opens the kit settings panel, then applies both settings again.
  void OpenGDPR();

  /// Shows the marker exactly when vibration is off and switches the haptics service.
  void UpdateVibration();
  /// Shows the marker exactly when sound is off; global volume 0 when off, else 1.
  void UpdateSound();
};

}  // namespace mf
