#include "game/state/WinCanvas.h"

#include "game/boosts/SpeedUpCanvas.h"
#include "game/state/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace mf {

void WinCanvas::Awake() { instance = this; }

void WinCanvas::OnDestroy() {
  // A panel that goes without its button (a scene loaded by other means) frees the game.
  freeze_.Release();
}

void WinCanvas::OpenCanvas() {
  if (soundFx) soundFx->Play();
  if (SpeedUpCanvas::instance) {
    SpeedUpCanvas::instance->StopAllRoutines();  // no leftover countdown puts the time scale back to 1
    SpeedUpCanvas::instance->Disable();
  }
  if (content) content->SetActive(true);
  if (!freeze_.Held()) freeze_ = Engine::Current().freeze().Freeze(TimeFreeze::kWinPanel);
}

void WinCanvas::PlayNextLevel() {
  if (pressed) return;
  pressed = true;
  // The speed-up stays off into the next scene: a clear kept during the panel is dropped.
  if (SpeedUpCanvas::instance) SpeedUpCanvas::instance->Disable();
  Engine::Current().freeze().Request(1);
  freeze_.Release();
  if (LevelManager::instance) LevelManager::instance->PlayNextLevel();
}

}  // namespace mf

using mf::WinCanvas;
MF_TYPE(WinCanvas, mf::Component) {
  t.Field("content", &WinCanvas::content);
  t.Field("soundFx", &WinCanvas::soundFx);
  t.Property("pressed", [](const WinCanvas& w) { return w.pressed; });
  t.Method("OpenCanvas", &WinCanvas::OpenCanvas);
  t.Method("PlayNextLevel", &WinCanvas::PlayNextLevel);
}
