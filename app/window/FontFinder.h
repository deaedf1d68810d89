// Where the UI fonts live: DejaVu Sans and the FontAwesome icons through fontconfig, else
// Debian's fixed paths.
#pragma once

#include <string>

namespace mf::gfx {

class FontFinder {
 public:
  /// Path of DejaVu Sans (Bold when `bold`); empty when neither fontconfig nor the Debian
  /// path has it.
  [[nodiscard]] static std::string Find(bool bold);
  /// Path of the FontAwesome icon font (Debian's fonts-font-awesome); empty when absent.
  [[nodiscard]] static std::string FindIcons();
};

}  // namespace mf::gfx
