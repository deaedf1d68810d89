/*
 * Sends each line to a bounded tail in memory, then to standard error if echoing is on, then to
 * the file if one is open. The file's size is counted here as lines are written, and a line that
 * would pass the limit first moves the full file aside. If no new file can be started, logging
 * goes on in memory and echo alone.
 */
#include "platform/log/Log.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/log/PrivateFiles.h"

namespace mf {

Log::Log(size_t tailLines) : lines_(std::max<size_t>(1, tailLines)) {}

Log::~Log() {
  if (file_) std::fclose(file_);
}

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  if (lines_.Push(level, text)) ++dropped_;
  ++written_[int(level)];
  if (echo_ && int(level) >= int(echoFrom_)) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
  if (file_) WriteToFile(level, text);
}

void Log::WriteToFile(LogLevel level, std::string_view text) {
  // The 4 covers two brackets, a space and the newline: "[info] hi\n" is 4 + 4 + 2 = 10 bytes.
  const uint64_t bytes = 4 + std::string_view(LevelName(level)).size() + text.size();  // "[x] text\n"
  // An empty file is never rotated, so a line longer than the limit still goes in whole.
  if (fileBytes_ > 0 && fileBytes_ + bytes > maxFileBytes_) Rotate();
  if (!file_) return;
  std::fprintf(file_, "[%s] ", LevelName(level));
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
  fileBytes_ += bytes;
}

// The full file becomes `<file>.1` (replacing the one before) and a fresh file starts.
void Log::Rotate() {
  std::fclose(file_);
  // Must be null before the Write below, which would otherwise come back into WriteToFile with a
  // closed file.
  file_ = nullptr;
  std::error_code ec;
  std::filesystem::rename(path_, path_.string() + ".1", ec);
  if (ec) {
    // Cannot rotate (folder gone read-only): stop writing rather than grow without bound.
    Write(LogLevel::Error, "log: cannot rotate " + path_.string() + " (" + ec.message() +
                               "); no more lines go to the file");
    return;
  }
  std::string error;
  file_ = PrivateFiles::OpenAppend(path_, error);
  fileBytes_ = 0;
}

bool Log::OpenFile(const std::filesystem::path& path, uint64_t maxBytes) {
  std::string error;
  if (path.has_parent_path() && !PrivateFiles::MakeFolder(path.parent_path(), error)) return false;
  std::FILE* f = PrivateFiles::OpenAppend(path, error);
  if (!f) return false;
  // The old file is closed only once the new one is open, so a failed call leaves logging as it
  // was.
  if (file_) std::fclose(file_);
  file_ = f;
  path_ = path;
  maxFileBytes_ = std::max<uint64_t>(1, maxBytes);
  struct stat st {};
  fileBytes_ = fstat(fileno(f), &st) == 0 ? uint64_t(st.st_size) : 0;
  if (fileBytes_ >= maxFileBytes_) Rotate();  // a file left full by the last run
  return true;
}

size_t Log::Count(std::string_view text) const {
  size_t n = 0;
  for (const auto& l : lines_) n += (l.text == text);
  return n;
}

bool Log::Contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void Log::Clear() {
  // Counting the forgotten lines as dropped keeps NextIndex() unchanged: 3 dropped and 5 kept give
  // 8 before and after.
  dropped_ += lines_.size();
  lines_.Clear();
}

}  // namespace mf
