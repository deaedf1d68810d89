// The icons an Image may show by name in its `sprite` field; "" is a plain rectangle.
// The window front end draws them from an icon font; headless runs only check the names.
#pragma once

#include <array>
#include <string_view>

namespace mf {

inline constexpr std::array<std::string_view, 10> kIconNames = {
    "coin", "diamond", "gem", "video", "settings", "sound", "vibration", "lock", "hand", "bolt"};

/// True for "" and every name of kIconNames.
[[nodiscard]] constexpr bool IsIconName(std::string_view name) {
  if (name.empty()) return true;
  for (std::string_view n : kIconNames)
    if (n == name) return true;
  return false;
}

}  // namespace mf
