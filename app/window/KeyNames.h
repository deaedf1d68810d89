// Names of the keys the game and the driver speak of, from SDL key codes (passed as int so
// this header stays free of SDL).
#pragma once

#include <string>

namespace mf::gfx {

/// "A".."Z", "0".."9", "Escape", "Space", "Return", "Tab", "Backspace", "Up", "Down", "Left",
/// "Right", "F1".."F12"; empty for keys the game has no name for.
[[nodiscard]] std::string KeyName(int sdlKeycode);

}  // namespace mf::gfx
