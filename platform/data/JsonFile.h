// Reading one designer file into a JSON document. A syntax error is reported with its line
// and column, counted from the byte position the parser stopped at.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace mf {

class JsonFile {
 public:
  /// Parses `file` into `out`. On failure returns false and sets `error` to
  /// "line L, column C: what is wrong" (1-based), or to why the file cannot be read.
  static bool Read(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
  /// Line and column (1-based) of the 0-based byte `offset` of `text`.
  static void LineColumn(const std::string& text, size_t offset, size_t& line, size_t& column);
};

}  // namespace mf
