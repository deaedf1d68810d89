// The language resources: one table of texts per two-letter language code, with the
// fall-back texts of the base table of the same name and the language's flag, drawn as
// coloured stripes with an optional cross. Reading checks every file: a table that is not a
// JSON object of texts, or whose name is not two capital letters, is skipped with a warning.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace mf {

/// A flag made of the renderer's plain rectangles.
struct LanguageFlag {
  bool vertical = false;        // stripes side by side (true) or stacked top down (false)
  std::vector<Color> stripes;   // equal shares, in order
  std::optional<Color> cross;   // a centred cross over the stripes
};

struct LanguageTable {
  std::string code;                          // "EN", "FR", ...
  std::map<std::string, std::string> texts;  // text key to text, fall-backs merged in
  std::optional<LanguageFlag> flag;          // absent: the language button stays blank
};

class LanguageTables final {
 public:
  LanguageTables() = delete;

  static constexpr const char* kFolder = "i18n";        // under the assets folder
  static constexpr const char* kBaseFolder = "base";    // fall-back texts, under kFolder
  static constexpr const char* kFlagFolder = "flags";   // flags, under kFolder

  /// The tables of `assetsDir`/i18n in load order (by file name). Every problem is added to
  /// `problems` as "file: what is wrong"; its table (or flag) is skipped.
  [[nodiscard]] static std::vector<LanguageTable> Load(const std::filesystem::path& assetsDir,
                                                       std::vector<std::string>& problems);
  /// True for a table name of exactly two capital letters.
  [[nodiscard]] static bool IsCode(const std::string& name);
  /// The language code of a system language given as its lower-case two-letter ISO 639-1
  /// code (or the older codes "iw", "in", "sh"); "EN" for any other.
  [[nodiscard]] static std::string CodeOfSystemLanguage(const std::string& iso);
};

}  // namespace mf
