/*
 * Relays the two switch buttons to SettingsCanvas and holds the marker references. Control comes
 * back through this class's static instance, where SettingsCanvas looks up the marker to show or
 * hide after a toggle.
 */
#include "game/settings/SettingToggleCanvas.h"

#include "game/settings/SettingsCanvas.h"
#include "platform/core/Reflect.h"

namespace mf {

void SettingToggleCanvas::Awake() { instance = this; }

void SettingToggleCanvas::ToggleVibration() {
  // Without a SettingsCanvas the press is dropped and nothing is stored.
  if (SettingsCanvas::instance) SettingsCanvas::instance->ToggleVibrations();
}

void SettingToggleCanvas::ToggleSound() {
  if (SettingsCanvas::instance) SettingsCanvas::instance->ToggleSound();
}

}  // namespace mf

using mf::SettingToggleCanvas;
MF_TYPE(SettingToggleCanvas, mf::Component) {
  t.Field("vibrationDisabledImg", &SettingToggleCanvas::vibrationDisabledImg);
  t.Field("soundDisabledImg", &SettingToggleCanvas::soundDisabledImg);
  t.Method("ToggleVibration", &SettingToggleCanvas::ToggleVibration);
  t.Method("ToggleSound", &SettingToggleCanvas::ToggleSound);
}
