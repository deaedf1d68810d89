// HttpClient in the browser, on the page's fetch(): requests run asynchronously in the
// browser and their answers are delivered on the main thread from Poll, as on the desktop.
// The server must allow the page's origin (CORS). A refused address or header, or a full
// queue, also ends through Poll.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "platform/log/Log.h"
#include "platform/services/HttpClient.h"

namespace mf {

struct FetchHttpSettings {
  size_t queueCapacity = 64;        // requests in flight at most
  long totalTimeoutMs = 30'000;     // milliseconds for the whole transfer
  size_t maxAnswerBytes = 1 << 20;  // answer bodies are cut after this many bytes
};

class FetchHttpClient final : public HttpClient {
 public:
  explicit FetchHttpClient(Log& log, FetchHttpSettings settings = {});
  /// Requests still in flight end with ok=false, error "cancelled", here; their late answers
  /// are dropped.
  ~FetchHttpClient() override;
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  void Post(std::string url, std::string body, HttpHeaders headers, HttpDone done) override;
  void Poll() override;

  /// The browser's answer to request `id` (called from the page's script).
  static void Answer(int id, HttpResult result);
  [[nodiscard]] size_t Outstanding() const { return pending_.size(); }

 private:
  struct Finished {
    HttpDone done;
    HttpResult result;
  };
  Log& log_;
  FetchHttpSettings settings_;
  std::map<int, HttpDone> pending_;  // by request id
  std::vector<Finished> finished_;
};

}  // namespace mf
