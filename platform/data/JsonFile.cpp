#include "platform/data/JsonFile.h"

#include <fstream>
#include <sstream>

namespace mf {

void JsonFile::LineColumn(const std::string& text, size_t offset, size_t& line, size_t& column) {
  if (offset > text.size()) offset = text.size();
  line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  column = offset - lineStart + 1;
}

bool JsonFile::Read(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is 1-based: the last character read, which is where the parser gave up.
    size_t line, column;
    LineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
    // Keep nlohmann's description, without its id and its own position prefix.
    std::string what = e.what();
    if (auto at = what.find("parse error"); at != std::string::npos)
      if (auto colon = what.find(": ", at); colon != std::string::npos) what = what.substr(colon + 2);
    error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return false;
  }
}

}  // namespace mf
