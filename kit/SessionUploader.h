// Sends session records to the kit server without ever losing one to a crash or a dead
// network: each record is written to the outbox folder first and removed only once a POST of
// it succeeded. Records left over (server down, app quit before the answer) go out at the
// next launch. Without a server address nothing leaves the machine; the outbox is bounded in
// count and bytes, the oldest records making room.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace mf {

class HttpClient;
class Log;

struct SessionUploaderSettings {
  std::string serverUrl;      // base address; "" = post nothing
  bool logRequests = false;   // log every POST with its body
  size_t maxFiles = 64;       // records kept in the outbox at most
  size_t maxBytes = 4 << 20;  // bytes kept in the outbox at most
};

class SessionUploader {
 public:
  static constexpr const char* kOutboxFolder = "analytics-outbox";
  static constexpr const char* kPath = "6/analytics/session";

  /// `http` may be null (no network client: records stay in the outbox). `log` and `http`
  /// must outlive the uploader.
  SessionUploader(std::filesystem::path dataDir, HttpClient* http, Log& log, SessionUploaderSettings settings);
  ~SessionUploader();

  /// Writes `body` (JSON text) to the outbox and posts it when a server is configured.
  void Submit(const std::string& body);
  /// Posts every record waiting in the outbox that is not already on its way, oldest first.
  void SendWaiting();
  /// Waits up to `seconds` of real time for the posts on their way; what did not finish stays
  /// in the outbox.
  void WaitForPosts(double seconds);

  /// The full address records are posted to ("" without a server).
  [[nodiscard]] std::string Url() const;
  [[nodiscard]] const std::filesystem::path& outbox() const { return outbox_; }
  /// Posts sent and not yet answered.
  [[nodiscard]] size_t inFlight() const;

 private:
  void Post(const std::filesystem::path& file);
  void Trim();

  struct Shared;
  std::shared_ptr<Shared> shared_;  // outlives the uploader in the callbacks of posts on their way
  std::filesystem::path outbox_;
  HttpClient* http_;
  Log& log_;
  SessionUploaderSettings settings_;
  unsigned sequence_ = 0;
};

}  // namespace mf
