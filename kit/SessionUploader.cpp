/*
 * Moves each session record through the outbox: Submit writes a file, Trim bounds the folder, Post
 * sends it and the answer's callback deletes it on success. The file is the record's lasting
 * state, so after a failed or unanswered post it simply stays in place for SendWaiting. The names
 * in inFlight keep a file from being posted twice at once or trimmed while it is being sent.
 */
#include "kit/SessionUploader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/log/PrivateFiles.h"
#include "platform/services/HttpClient.h"

namespace fs = std::filesystem;

namespace mf {

struct SessionUploader::Shared {
  std::set<std::string> inFlight;  // outbox file names posted and not answered yet
};

namespace {

// Outbox files oldest first: their names start with the zero-padded time of writing.
std::vector<fs::path> OutboxFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

// Writes `text` to a new private file (0600); false when any of it did not reach the file.
bool WritePrivate(const fs::path& file, const std::string& text, std::string& error) {
  const int fd = PrivateFiles::Open(file, O_WRONLY | O_CREAT | O_TRUNC, error);
  if (fd < 0) return false;
  size_t done = 0;
  // A write may take only part of the bytes, so it is repeated from where it stopped.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      error = "write failed";
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
  // Some write errors surface only at close, so its result counts too.
  return ::close(fd) == 0;
}

std::string ReadFile(const fs::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  ok = bool(in);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

SessionUploader::SessionUploader(fs::path dataDir, HttpClient* http, Log& log, SessionUploaderSettings settings)
    : shared_(std::make_shared<Shared>()),
      outbox_(std::move(dataDir) / kOutboxFolder),
      http_(http),
      log_(log),
      settings_(std::move(settings)) {}

SessionUploader::~SessionUploader() = default;

// The two parts are joined as they are, so serverUrl has to end in a slash.
std::string SessionUploader::Url() const {
  return settings_.serverUrl.empty() ? "" : settings_.serverUrl + kPath;
}

size_t SessionUploader::inFlight() const { return shared_->inFlight.size(); }

void SessionUploader::Submit(const std::string& body) {
  std::error_code ec;
  std::string error;
  if (!PrivateFiles::MakeFolder(outbox_, error))
    log_.Warning("[Kitwell] cannot make the analytics outbox " + outbox_.string() + ": " + error);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  char name[64];
  // At 5000 ms with sequence 7 the name is "000000000005000-0007.json". Padding makes name order
  // time order, and the sequence separates records of the same millisecond.
  std::snprintf(name, sizeof name, "%015lld-%04u.json", static_cast<long long>(ms), sequence_++ % 10000);
  const fs::path file = outbox_ / name;
  // The ".part" ending also hides the unfinished file from OutboxFiles.
  const fs::path temp = outbox_ / (std::string(name) + ".part");
  // Written aside and renamed, so a crash never leaves half a record to post.
  const bool written = WritePrivate(temp, body, error);
  if (written) fs::rename(temp, file, ec);
  if (!written || ec) {
    log_.Warning("[Kitwell] cannot write the analytics outbox " + temp.string() + "; the session is posted unsaved");
    fs::remove(temp, ec);
    // Still post it: a full disk should not also lose the network copy.
    if (Url().empty() || !http_) return;
    if (settings_.logRequests) log_.Info("[Kitwell - Request][POST] " + Url() + " = " + body);
    // No file backs this post, so it is neither tracked in inFlight nor tried again.
    http_->Post(Url(), body, {{"Content-Type", "application/json"}}, {});
    return;
  }
  Trim();
  // Trim spares the last file by name, which after a clock set back need not be this one.
  if (fs::exists(file, ec)) Post(file);
}

void SessionUploader::SendWaiting() {
  std::error_code ec;
  for (fs::directory_iterator it(outbox_, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".part") fs::remove(it->path(), ec);  // cut short by a crash
  for (const fs::path& f : OutboxFiles(outbox_)) Post(f);
}

void SessionUploader::Post(const fs::path& file) {
  if (Url().empty() || !http_) return;
  const std::string key = file.filename().string();
  if (shared_->inFlight.count(key)) return;
  bool ok = false;
  std::string body = ReadFile(file, ok);
  if (!ok) return;
  if (settings_.logRequests) log_.Info("[Kitwell - Request][POST] " + Url() + " = " + body);
  shared_->inFlight.insert(key);
  // Once the uploader is gone the lock fails: a success still removes the file, but the log is no
  // longer touched. The callback captures no `this` for the same reason.
  std::weak_ptr<Shared> weak = shared_;
  Log* log = &log_;
  http_->Post(Url(), std::move(body), {{"Content-Type", "application/json"}},
              [weak, file, key, log](HttpResult r) {
                auto shared = weak.lock();
                // Freed on failure too, so a later SendWaiting can post the file again.
                if (shared) shared->inFlight.erase(key);
                if (r.ok) {
                  std::error_code ec;
                  fs::remove(file, ec);
                } else if (shared) {
                  log->Warning("[Kitwell] analytics upload failed (" + r.error + "); kept for the next launch");
                }
              });
}

// Drops the oldest until both limits hold or only the newest is left: 66 small files with a limit
// of 64 lose two. A file in flight is passed over yet counts as gone for the number, while its
// bytes still count, so the folder can stay above the limit until the answer.
void SessionUploader::Trim() {
  std::vector<fs::path> files = OutboxFiles(outbox_);
  std::error_code ec;
  uintmax_t bytes = 0;
  for (const auto& f : files) bytes += fs::file_size(f, ec);
  size_t first = 0;
  while (first + 1 < files.size() && (files.size() - first > settings_.maxFiles || bytes > settings_.maxBytes)) {
    const fs::path& f = files[first++];  // the newest, just written, always stays
    if (shared_->inFlight.count(f.filename().string())) continue;  // its answer removes it
    // The size is read before the removal, and the min keeps the unsigned total from wrapping
    // below zero.
    bytes -= std::min(bytes, uintmax_t(fs::file_size(f, ec)));
    fs::remove(f, ec);
    log_.Warning("[Kitwell] analytics outbox full: dropped the oldest session " + f.filename().string());
  }
}

// Callbacks that run during Poll empty inFlight, which ends the wait early. With 0 seconds it
// returns without polling.
void SessionUploader::WaitForPosts(double seconds) {
  if (!http_) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!shared_->inFlight.empty() && std::chrono::steady_clock::now() < end) {
    http_->Poll();
    if (shared_->inFlight.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace mf
