#include "platform/log/Log.h"

namespace mf {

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
  lines_.push_back({level, std::string(text)});
  ++written_[int(level)];
  if (lines_.size() >= 2 * kKeptLines) {  // dropped in blocks, so a line costs O(1) on average
    lines_.erase(lines_.begin(), lines_.begin() + ptrdiff_t(kKeptLines));
    dropped_ += kKeptLines;
  }
  if (echo_) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
  if (file_) {
    std::fprintf(file_, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    std::fflush(file_);
  }
}

bool Log::OpenFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  if (file_) std::fclose(file_);
  file_ = f;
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

}  // namespace mf
