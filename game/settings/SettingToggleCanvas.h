// The settings panel's widgets: the "off" markers over the two switches. Its buttons call
// into SettingsCanvas, which owns the logic.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class SettingToggleCanvas : public Component {
 public:
  static inline Ref<SettingToggleCanvas> instance;

  Ref<Entity> vibrationDisabledImg;  // the "off" marker over the vibration button
  Ref<Entity> soundDisabledImg;      // the "off" marker over the sound button

  void Awake() override;

  // Buttons.
  void ToggleVibration();
  void ToggleSound();
};

}  // namespace mf
