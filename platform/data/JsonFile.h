// Reading one designer file into a JSON document. Whatever the JSON library refuses (bad
// syntax, a number too large for a double, a key given twice) comes back as a data error:
// the JSON pointer of the value being read, its line and column, and what is wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mf {

struct JsonError {
  std::string pointer;  // JSON pointer of the value being read ("" for the document itself)
  std::string message;  // "line L, column C: what is wrong", or why the file cannot be read
};

class JsonFile {
 public:
  /// Arrays and objects nested deeper than this are refused.
  static constexpr size_t kMaxDepth = 256;
  /// A designer file larger than this is refused before it is read.
  static constexpr uintmax_t kMaxBytes = 1024 * 1024;

  /// Parses `file` into `out`; on failure returns false and fills `error`.
  static bool Read(const std::filesystem::path& file, nlohmann::json& out, JsonError& error);
  /// The same for text already in memory.
  static bool Parse(std::string_view text, nlohmann::json& out, JsonError& error);
  /// `path` with one more JSON pointer step: "~" and "/" inside `key` become "~0" and "~1".
  static std::string Step(const std::string& path, std::string_view key);
  static std::string Step(const std::string& path, size_t index);
  /// Line and column (1-based) of the 0-based byte `offset` of `text`.
  static void LineColumn(std::string_view text, size_t offset, size_t& line, size_t& column);
};

}  // namespace mf
