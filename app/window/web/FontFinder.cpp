// In the browser there is no fontconfig: the page packs the fonts the game uses under /fonts.
#include "app/window/FontFinder.h"

#include <filesystem>

namespace mf::gfx {

namespace {

std::string IfPacked(const char* path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

}  // namespace

std::string FontFinder::Find(bool bold) {
  return IfPacked(bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf");
}

std::string FontFinder::FindIcons() { return IfPacked("/fonts/fontawesome-webfont.ttf"); }

}  // namespace mf::gfx
