// An append-only file of events, one JSON object per line:
//   {"time": <seconds>, "event": "<name>", "params": {...}}
// The local analytics, attribution and app-events services each write their own file in the
// data folder. Lines are written through a buffered stream and flushed per line, so a crash
// loses at most the line being written and the frame never waits on the disk for long. Like
// the log, a file is rotated at a bounded size: the full file becomes `<file>.1` (replacing
// the one before) and a fresh one starts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace mf {

class EventSink {
 public:
  static constexpr std::string_view kAnalyticsFile = "analytics-events.jsonl";
  static constexpr std::string_view kAttributionFile = "attribution-events.jsonl";
  static constexpr std::string_view kAppEventsFile = "app-events.jsonl";

  /// Bytes a file may reach before it becomes `<file>.1`, as for the log.
  static constexpr uint64_t kDefaultFileBytes = Log::kDefaultFileBytes;

  /// Seconds written as "time"; the engine sets real time since start-up, tests a fixed one.
  using Clock = std::function<double()>;

  /// Appends to `file` (its folder is created on the first write), rotating it whenever a
  /// line would take it past `maxBytes`. The clock defaults to wall-clock Unix seconds. `log`
  /// must outlive the sink.
  EventSink(std::filesystem::path file, Log& log, Clock clock = {}, uint64_t maxBytes = kDefaultFileBytes);
  ~EventSink();
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  /// Appends one event line. `params` should be an object; null counts as {} and any other
  /// value is kept as {"value": params} with a warning. Invalid UTF-8 in texts is replaced,
  /// never thrown. False (with one warning per failure streak) when the file cannot be written.
  bool Write(std::string_view event, const nlohmann::ordered_json& params = nlohmann::ordered_json::object());

  /// Lines written by this sink.
  [[nodiscard]] size_t LinesWritten() const { return lines_; }
  /// The file the lines go to.
  [[nodiscard]] const std::filesystem::path& File() const { return file_; }

 private:
  bool EnsureOpen();
  void Rotate();

  std::filesystem::path file_;
  Log& log_;
  Clock clock_;
  std::FILE* out_ = nullptr;
  size_t lines_ = 0;
  uint64_t fileBytes_ = 0;  // size of the open file
  uint64_t maxBytes_;
  bool failing_ = false;  // a warning for the current failure streak was already written
};

}  // namespace mf
