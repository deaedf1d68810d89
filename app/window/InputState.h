// Pointer and keyboard as the window saw them this frame, in plain values for the engine's
// input module. Filled by Window::PumpEvents once per frame.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace mf::gfx {

struct InputState {
  Vec2 pointer{0, 0};         // drawable pixels, origin at the bottom left
  bool pointerDown = false;   // left button went down this frame
  bool pointerHeld = false;   // left button is down now
  bool pointerUp = false;     // left button came up this frame
  bool pointerTouch = false;  // the pointer is a finger on a touch screen (SDL's touch mouse)
  std::vector<std::string> keysDown;  // went down this frame ("A", "0", "Escape", "F11", …)
  std::vector<std::string> keysHeld;  // down now
  bool quitRequested = false;  // the window was closed; stays set
  bool focused = true;         // the window has keyboard focus
  bool minimized = false;      // the window is minimised (iconified)

  /// True if `name` went down this frame.
  [[nodiscard]] bool KeyDown(std::string_view name) const {
    return std::find(keysDown.begin(), keysDown.end(), name) != keysDown.end();
  }
  /// True while `name` is held.
  [[nodiscard]] bool KeyHeld(std::string_view name) const {
    return std::find(keysHeld.begin(), keysHeld.end(), name) != keysHeld.end();
  }
};

}  // namespace mf::gfx
