// The debug log: info, warning and error lines. The newest lines are kept in memory (tests
// and the automation driver read them back by their running index), echoed to standard
// error when asked, and appended to a file in the data folder when one is set. The file is
// rotated at a bounded size, keeping one previous file beside it (`<file>.1`).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/log/LogTail.h"

namespace mf {

class Log {
 public:
  /// Lines kept in memory; older ones are dropped (their indices are never reused).
  static constexpr size_t kDefaultTailLines = 10'000;
  /// Bytes the file may reach before it becomes `<file>.1` and a new one starts.
  static constexpr uint64_t kDefaultFileBytes = 4u << 20;

  explicit Log(size_t tailLines = kDefaultTailLines);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  /// Appends every later line to `path` (created 0600 if missing, close-on-exec), rotating it
  /// whenever it would pass `maxBytes`. Returns false if it cannot.
  bool OpenFile(const std::filesystem::path& path, uint64_t maxBytes = kDefaultFileBytes);
  /// Echo lines to standard error as they are written.
  void SetEcho(bool echo) { echo_ = echo; }
  /// While echoing, only lines of `least` and above (a progress bar on the terminal keeps
  /// its line while warnings and errors still show).
  void SetEchoFrom(LogLevel least) { echoFrom_ = least; }

  /// The kept lines, oldest first; the first has index FirstIndex().
  [[nodiscard]] const LogTail& Lines() const { return lines_; }
  /// Running index of the oldest kept line (lines written before it were dropped).
  [[nodiscard]] uint64_t FirstIndex() const { return dropped_; }
  /// Running index the next line will get: every line ever written counts.
  [[nodiscard]] uint64_t NextIndex() const { return dropped_ + lines_.size(); }
  /// Lines of `level` written since the log was made, dropped ones included.
  [[nodiscard]] uint64_t Written(LogLevel level) const { return written_[int(level)]; }
  /// Number of kept lines whose text equals `text` exactly.
  [[nodiscard]] size_t Count(std::string_view text) const;
  /// True if some kept line contains `fragment`.
  [[nodiscard]] bool Contains(std::string_view fragment) const;
  /// Forgets the kept lines; indices go on from where they were.
  void Clear();

  static const char* LevelName(LogLevel level);

 private:
  void WriteToFile(LogLevel level, std::string_view text);
  void Rotate();

  LogTail lines_;
  uint64_t dropped_ = 0;
  uint64_t written_[3] = {0, 0, 0};  // by level
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  uint64_t fileBytes_ = 0;
  uint64_t maxFileBytes_ = kDefaultFileBytes;
  bool echo_ = false;
  LogLevel echoFrom_ = LogLevel::Info;
};

}  // namespace mf
