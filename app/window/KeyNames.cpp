/*
 * Maps SDL key codes to the fixed key names, by arithmetic for letters, digits and function keys
 * and by a switch for the others.
 */
#include "app/window/KeyNames.h"

#include <SDL.h>

namespace mf::gfx {

std::string KeyName(int sdlKeycode) {
  const SDL_Keycode k = sdlKeycode;
  // SDL's letter codes are consecutive, so SDLK_c is 2 past SDLK_a and gives "C".
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
  if (k >= SDLK_F1 && k <= SDLK_F12) {
    static const char* const kF[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    return kF[k - SDLK_F1];
  }
  switch (k) {
    case SDLK_ESCAPE: return "Escape";
    case SDLK_SPACE: return "Space";
    case SDLK_RETURN:
    // The keypad's Enter shares a name with the main one, so callers can't tell them apart.
    case SDLK_KP_ENTER: return "Return";
    case SDLK_TAB: return "Tab";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    default: return {};
  }
}

}  // namespace mf::gfx
