/*
 * Keeps at most one SDL game controller open and shakes both its motors at equal strength. The
 * constructor and each effective Rumble go through the same search, which is how a pad plugged in
 * later gets used.
 */
#include "app/window/ControllerRumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace mf::gfx {

struct ControllerRumble::Impl {
  Log* log = nullptr;
  bool started = false;
  SDL_GameController* pad = nullptr;

  // Keeps a pad that is still attached; otherwise closes the stale handle and takes the first one
  // that opens, leaving pad null if none does.
  void OpenFirst() {
    if (pad && SDL_GameControllerGetAttached(pad)) return;
    if (pad) {
      SDL_GameControllerClose(pad);
      pad = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      pad = SDL_GameControllerOpen(i);
      if (pad) {
        if (log) log->Info(std::string("controller: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
        return;
      }
    }
  }
};

ControllerRumble::ControllerRumble(Log* log) : impl_(std::make_unique<Impl>()) {
  impl_->log = log;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (log) log->Warning(std::string("rumble off: SDL game controllers failed to start: ") + SDL_GetError());
    return;
  }
  impl_->started = true;
  impl_->OpenFirst();
}

ControllerRumble::~ControllerRumble() {
  // The pad must be closed while the subsystem that owns it still runs.
  if (impl_->pad) SDL_GameControllerClose(impl_->pad);
  if (impl_->started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerRumble::Rumble(float strength, int ms) {
  if (!impl_->started || ms <= 0) return;
  impl_->OpenFirst();
  if (!impl_->pad) return;
  // NaN is caught first because clamp would let it through to lround.
  const float s = std::isnan(strength) ? 0.0f : std::clamp(strength, 0.0f, 1.0f);
  // Strength 0.5 gives 32767.5, rounded to 32768; 1 gives 65535.
  const Uint16 level = static_cast<Uint16>(std::lround(s * 0xFFFF));
  SDL_GameControllerRumble(impl_->pad, level, level, static_cast<Uint32>(ms));
}

bool ControllerRumble::HasController() const { return impl_->pad != nullptr; }

}  // namespace mf::gfx
