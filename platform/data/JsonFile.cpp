#include "platform/data/JsonFile.h"

#include <fstream>
#include <string>
#include <system_error>
#include <sstream>
#include <utility>
#include <vector>

namespace mf {

using nlohmann::json;

namespace {

// Builds the document as the library's own reader does, and knows at every moment the JSON
// pointer of the value being read, so that a refusal can say where it happened.
class PointerTrackingReader {
 public:
  explicit PointerTrackingReader(json& root) : root_(root) {}

  bool null() { return Scalar(nullptr); }
  bool boolean(bool v) { return Scalar(v); }
  bool number_integer(json::number_integer_t v) { return Scalar(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Scalar(v); }
  bool number_float(json::number_float_t v, const std::string&) { return Scalar(v); }
  bool string(std::string& v) { return Scalar(std::move(v)); }
  bool binary(json::binary_t& v) { return Scalar(std::move(v)); }
  bool start_object(size_t) { return Open(json::value_t::object); }
  bool start_array(size_t) { return Open(json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(std::string& k) {
    Level& level = levels_.back();
    level.key = k;
    level.hasKey = true;
    // The library would keep the last of two equal keys and drop the first without a word.
    if (level.node->contains(k)) {
      error_ = {Pointer(), "the key \"" + k + "\" is given twice in this object"};
      return false;
    }
    slot_ = &(*level.node)[k];
    return true;
  }

  bool parse_error(size_t position, const std::string& token, const json::exception& e) {
    std::string what = e.what();
    size_t offset = position > 0 ? position - 1 : 0;  // the last character read
    if (e.id == 406) {  // a number beyond what a double holds
      what = "expected a number a double can hold (at most about 1.8e308 in size), found " + token;
      offset = position >= token.size() ? position - token.size() : 0;
    } else if (auto at = what.find("parse error"); at != std::string::npos) {
      // nlohmann's description, without its id and its own position prefix
      if (auto colon = what.find(": ", at); colon != std::string::npos) what = what.substr(colon + 2);
    } else if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos) {
      what = what.substr(close + 2);
    }
    offset_ = offset;
    error_ = {Pointer(), what};
    hasOffset_ = true;
    return false;
  }

  [[nodiscard]] const JsonError& error() const { return error_; }
  [[nodiscard]] bool hasOffset() const { return hasOffset_; }
  [[nodiscard]] size_t offset() const { return offset_; }

 private:
  struct Level {
    json* node;
    std::string key;  // of the member being read, in an object
    bool hasKey = false;
  };

  json* Place(json&& v) {
    if (levels_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Level& level = levels_.back();
    if (level.node->is_array()) {
      level.node->push_back(std::move(v));
      return &level.node->back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  // A value of the innermost container is complete: an object waits for its next key.
  void Done() {
    if (!levels_.empty() && levels_.back().node->is_object()) levels_.back().hasKey = false;
  }
  bool Scalar(json&& v) {
    Place(std::move(v));
    Done();
    return true;
  }
  bool Open(json::value_t t) {
    // Deeper documents are refused here: whatever reads one later recurses once a level.
    if (levels_.size() >= JsonFile::kMaxDepth) {
      error_ = {Pointer(), "arrays and objects nested deeper than " + std::to_string(JsonFile::kMaxDepth) + " levels"};
      return false;
    }
    levels_.push_back({Place(json(t)), {}, false});
    return true;
  }
  bool Close() {
    levels_.pop_back();
    Done();
    return true;
  }
  // Only the innermost container's next element is being read; every outer level points
  // at the member that is open.
  [[nodiscard]] std::string Pointer() const {
    std::string p;
    for (size_t i = 0; i < levels_.size(); ++i) {
      const Level& level = levels_[i];
      if (level.node->is_object()) {
        if (!level.hasKey) break;
        p = JsonFile::Step(p, level.key);
      } else {
        const size_t n = level.node->size();
        p = JsonFile::Step(p, i + 1 < levels_.size() && n > 0 ? n - 1 : n);
      }
    }
    return p;
  }

  json& root_;
  std::vector<Level> levels_;
  json* slot_ = nullptr;
  JsonError error_;
  size_t offset_ = 0;
  bool hasOffset_ = false;
};

}  // namespace

std::string JsonFile::Step(const std::string& path, std::string_view key) {
  std::string out = path + "/";
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string JsonFile::Step(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

void JsonFile::LineColumn(std::string_view text, size_t offset, size_t& line, size_t& column) {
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

bool JsonFile::Parse(std::string_view text, json& out, JsonError& error) {
  PointerTrackingReader reader(out);
  bool ok = false;
  try {
    ok = json::sax_parse(text, &reader);
  } catch (const json::exception& e) {  // the reader answers every refusal itself; this is a backstop
    error = {"", e.what()};
    out = json();
    return false;
  }
  if (ok) return true;
  error = reader.error();
  if (reader.hasOffset()) {
    size_t line, column;
    LineColumn(text, reader.offset(), line, column);
    error.message = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + error.message;
  }
  out = json();
  return false;
}

bool JsonFile::Read(const std::filesystem::path& file, json& out, JsonError& error) {
  // Asked before opening: a FIFO would block the open, a device never ends.
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(file, ec);
  if (ec) {
    error = {"", "cannot read the file (" + ec.message() + ")"};
    return false;
  }
  if (!std::filesystem::is_regular_file(st)) {
    const bool folder = std::filesystem::is_directory(st);
    error = {"", std::string("expected a JSON file, found ") + (folder ? "a folder" : "something else (a device, a pipe)")};
    return false;
  }
  if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxBytes) {
    error = {"", "the file holds " + std::to_string(size) + " bytes; a designer file holds at most " +
                     std::to_string(kMaxBytes)};
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = {"", "cannot read the file"};
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = {"", "cannot read the file"};
    return false;
  }
  return Parse(buffer.str(), out, error);
}

}  // namespace mf
