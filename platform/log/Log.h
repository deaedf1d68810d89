// The debug log: info, warning and error lines. The newest lines are kept in memory (tests and
// the automation driver read them back), every line is echoed to standard error when asked and
// appended to a file in the data folder when one is set.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mf {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  /// Appends every later line to `path` (created if missing). Returns false if it cannot.
  bool OpenFile(const std::filesystem::path& path);
  /// Echo lines to standard error as they are written.
  void SetEcho(bool echo) { echo_ = echo; }

  /// Lines kept in memory: the newest, from kKeptLines up to twice that many (the log file
  /// gets every line). A long game would otherwise hold every line it ever wrote.
  static constexpr size_t kKeptLines = 5000;
  /// The newest lines written, oldest first (see kKeptLines).
  [[nodiscard]] const std::vector<LogLine>& Lines() const { return lines_; }
  /// Index of Lines()[0] among every line written since the log was made.
  [[nodiscard]] size_t FirstIndex() const { return dropped_; }
  /// Lines of `level` written since the log was made, kept in memory or not.
  [[nodiscard]] size_t Written(LogLevel level) const { return written_[int(level)]; }
  /// Number of lines whose text equals `text` exactly.
  [[nodiscard]] size_t Count(std::string_view text) const;
  /// True if some line contains `fragment`.
  [[nodiscard]] bool Contains(std::string_view fragment) const;
  void Clear() {
    dropped_ += lines_.size();
    lines_.clear();
  }

  static const char* LevelName(LogLevel level);

 private:
  std::vector<LogLine> lines_;
  size_t dropped_ = 0;
  size_t written_[3] = {};
  std::FILE* file_ = nullptr;
  bool echo_ = false;
};

}  // namespace mf
