// HttpClient on libcurl. One worker thread runs every transfer through a curl multi handle;
// the main thread only queues requests (Post) and collects finished ones (Poll). The queue is
// bounded so a dead server cannot grow memory: a request beyond the limit fails at once with
// "queue full". TLS peers and host names are always verified. No curl type leaves the source.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/log/Log.h"
#include "platform/services/HttpClient.h"

namespace mf {

struct CurlHttpSettings {
  size_t queueCapacity = 64;        // requests queued or in flight at most
  long connectTimeoutMs = 10'000;   // milliseconds to establish the connection
  long totalTimeoutMs = 30'000;     // milliseconds for the whole transfer
  size_t maxAnswerBytes = 1 << 20;  // answer bodies are cut after this many bytes
};

class CurlHttpClient final : public HttpClient {
 public:
  /// `log` (main thread only) gets refusals; it must outlive the client. Starts the worker.
  explicit CurlHttpClient(Log& log, CurlHttpSettings settings = {});
  /// Stops the worker without waiting for servers: requests still queued or in flight end
  /// with ok=false, error "cancelled". Every undelivered callback runs here, on the calling
  /// (main) thread, before the destructor returns.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  /// See HttpClient::Post. A refused address or a full queue also ends through Poll.
  void Post(std::string url, std::string body, HttpHeaders headers, HttpDone done) override;
  /// See HttpClient::Poll.
  void Poll() override;

  /// Requests queued or in flight (not yet finished by the worker).
  [[nodiscard]] size_t Outstanding() const;
  /// The settings given at construction.
  [[nodiscard]] const CurlHttpSettings& Settings() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf
