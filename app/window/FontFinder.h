// Where the UI font lives: DejaVu Sans through fontconfig, else Debian's fixed path.
#pragma once

#include <string>

namespace mf::gfx {

class FontFinder {
 public:
  /// Path of DejaVu Sans (Bold when `bold`); empty when neither fontconfig nor the Debian
  /// path has it.
  [[nodiscard]] static std::string Find(bool bold);
};

}  // namespace mf::gfx
