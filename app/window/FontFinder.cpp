/*
 * Looks up font files by asking fontconfig for a family first and trying a fixed path second.
 * AskFontconfig gives a path only when the family name matches exactly, and Find and FindIcons
 * accept one only if a regular file is there, so an empty string means that neither source had it.
 */
#include "app/window/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace mf::gfx {

namespace {

std::string AskFontconfig(const char* query, const char* family) {
  // A private config, destroyed again, so nothing of fontconfig's global state is left behind.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::string path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
  if (pattern) {
    // The match expects a pattern that has been through both substitutions: the config's own
    // rules, then defaults for what the query left open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
      FcChar8* found = nullptr;
      FcChar8* file = nullptr;
      // fontconfig always answers with something; take it only if it is the family asked for.
      if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
          FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          std::string(reinterpret_cast<char*>(found)) == family)
        path = reinterpret_cast<char*>(file);
      // The strings read above belong to the match, so path has to hold its own copy by now.
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return path;
}

}  // namespace

std::string FontFinder::Find(bool bold) {
  // Passing an error code keeps the file checks from throwing; a check that fails counts as no
  // file.
  std::error_code ec;
  std::string path = AskFontconfig(bold ? "DejaVu Sans:bold" : "DejaVu Sans", "DejaVu Sans");
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
  path = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (std::filesystem::is_regular_file(path, ec)) return path;
  return {};
}

std::string FontFinder::FindIcons() {
  std::error_code ec;
  std::string path = AskFontconfig("FontAwesome", "FontAwesome");
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
  path = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
  if (std::filesystem::is_regular_file(path, ec)) return path;
  return {};
}

}  // namespace mf::gfx
