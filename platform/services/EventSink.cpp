/*
 * Appends each event to a file as one line of JSON and flushes it at once. Write opens the file on
 * demand through EnsureOpen and moves a full one aside through Rotate first. A null out_ means
 * closed, which is how Rotate and a failed write make the next EnsureOpen open the file again.
 */
#include "platform/services/EventSink.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/log/PrivateFiles.h"

namespace mf {

namespace {

double WallClockSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

EventSink::EventSink(std::filesystem::path file, Log& log, Clock clock, uint64_t maxBytes)
    : file_(std::move(file)),
      log_(log),
      clock_(clock ? std::move(clock) : Clock(WallClockSeconds)),
      maxBytes_(std::max<uint64_t>(1, maxBytes)) {}

EventSink::~EventSink() {
  if (out_) std::fclose(out_);
}

bool EventSink::EnsureOpen() {
  if (out_) return true;
  std::string error;
  if (file_.has_parent_path() && !PrivateFiles::MakeFolder(file_.parent_path(), error)) return false;
  out_ = PrivateFiles::OpenAppend(file_, error);
  struct stat st {};
  // Lines left by an earlier run count towards the limit too.
  fileBytes_ = out_ && fstat(fileno(out_), &st) == 0 ? uint64_t(st.st_size) : 0;
  return out_ != nullptr;
}

// The full file becomes `<file>.1` (replacing the one before); the next write starts a new one.
void EventSink::Rotate() {
  std::fclose(out_);
  out_ = nullptr;
  fileBytes_ = 0;
  std::error_code ec;
  std::filesystem::rename(file_, file_.string() + ".1", ec);
  if (ec) log_.Warning("[Events] cannot rotate " + file_.string() + " (" + ec.message() + ")");
}

bool EventSink::Write(std::string_view event, const nlohmann::ordered_json& params) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = clock_();
  line["event"] = std::string(event);
  if (params.is_object()) {
    line["params"] = params;
  } else if (params.is_null()) {
    line["params"] = nlohmann::ordered_json::object();
  } else {
    log_.Warning("[Events] parameters of \"" + std::string(event) +
                 "\" are not an object; kept under \"value\"");
    line["params"] = {{"value", params}};
  }
  // Invalid UTF-8 is replaced here; the default handler would throw. Line breaks inside strings
  // come out escaped, so one event stays one line.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text += '\n';
  // With a limit of 100 and 80 bytes on file, a line of 20 still fits and one of 21 rotates. A
  // line over the limit goes whole into an empty file.
  if (EnsureOpen() && fileBytes_ > 0 && fileBytes_ + text.size() > maxBytes_) Rotate();
  const bool written = EnsureOpen() &&
                       std::fwrite(text.data(), 1, text.size(), out_) == text.size() &&
                       std::fflush(out_) == 0;
  if (!written) {
    // Warns once per run of failures; a successful write rearms it.
    if (!failing_) log_.Warning("[Events] cannot write to " + file_.string());
    failing_ = true;
    if (out_) {
      std::fclose(out_);  // reopen on the next write: the disk may come back
      out_ = nullptr;
    }
    return false;
  }
  failing_ = false;
  ++lines_;
  fileBytes_ += text.size();
  return true;
}

}  // namespace mf
