/*
 * Each toggle writes the store first and then calls the matching Update method, which reads the
 * value back and pushes it to the marker and to the engine service. The Update methods leave the
 * store alone, so Awake, Start and OpenGDPR can run them again freely. A missing marker or service
 * is skipped without holding up the other.
 */
#include "game/settings/SettingsCanvas.h"

#include "game/settings/SettingToggleCanvas.h"
#include "game/core/SaveManager.h"
#include "kit/VelmManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/AudioSystem.h"
#include "platform/services/Haptics.h"

namespace mf {

namespace {
// The marker of the toggle panel, when the scene has one.
void ShowMarker(Ref<Entity> SettingToggleCanvas::*marker, bool shown) {
  SettingToggleCanvas* panel = SettingToggleCanvas::instance.get();
  if (panel && panel->*marker) (panel->*marker)->SetActive(shown);
}
}  // namespace

void SettingsCanvas::Awake() {
  instance = this;
  UpdateVibration();
  UpdateSound();
}

void SettingsCanvas::Start() {
  // ShowMarker does nothing while the toggle panel's instance is unset, so a marker missed in
  // Awake gets a second chance here.
  UpdateVibration();
  UpdateSound();
}

void SettingsCanvas::ToggleVibrations() {
  SaveManager::SetVibrationDisabled(SaveManager::VibrationDisabled() == 0 ? 1 : 0);
  UpdateVibration();
}

void SettingsCanvas::ToggleSound() {
  SaveManager::SetSoundDisabled(SaveManager::SoundDisabled() == 0 ? 1 : 0);
  UpdateSound();
}

void SettingsCanvas::UpdateVibration() {
  const bool off = SaveManager::VibrationDisabled() != 0;
  ShowMarker(&SettingToggleCanvas::vibrationDisabledImg, off);
  if (Haptics* haptics = Engine::Current().Find<Haptics>()) haptics->SetEnabled(!off);
}

void SettingsCanvas::UpdateSound() {
  const bool off = SaveManager::SoundDisabled() != 0;
  ShowMarker(&SettingToggleCanvas::soundDisabledImg, off);
  // Switching sound back on sets full volume, not an earlier level, so a volume set elsewhere is
  // overwritten.
  if (AudioSystem* audio = Engine::Current().Find<AudioSystem>()) audio->SetVolume(off ? 0.0f : 1.0f);
}

void SettingsCanvas::OpenGDPR() {
  // Each kit step is skipped while the kit root or its settings panel is missing.
  if (VelmManager* kit = VelmManager::instance.get()) kit->ShowSettingsPanel();
  UpdateVibration();
  UpdateSound();
}

}  // namespace mf

using mf::SettingsCanvas;
MF_TYPE(SettingsCanvas, mf::Component) {
  t.Method("ToggleVibrations", &SettingsCanvas::ToggleVibrations);
  t.Method("ToggleSound", &SettingsCanvas::ToggleSound);
  t.Method("OpenGDPR", &SettingsCanvas::OpenGDPR);
}
