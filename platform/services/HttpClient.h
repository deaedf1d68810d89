// The engine's HTTP POST: requests are sent off the main thread and their answers come back
// on the main thread from Poll, which the engine calls every frame. Used by the kit to upload
// analytics sessions; nothing here blocks the frame.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mf {

/// How one request ended.
struct HttpResult {
  bool ok = false;    // transfer finished and the server answered with a 2xx status
  long status = 0;    // HTTP status code, 0 when no answer arrived
  std::string body;   // answer body (possibly cut at the client's limit)
  std::string error;  // why it failed; empty when ok
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
using HttpDone = std::function<void(HttpResult)>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  /// Queues a POST of `body` with `headers` to `url` (http:// or https:// only) and returns at
  /// once. `done` (may be empty) is called exactly once, on the main thread, from Poll. A header
  /// whose name is not a token or whose value holds CR, LF or NUL refuses the whole request.
  virtual void Post(std::string url, std::string body, HttpHeaders headers, HttpDone done) = 0;
  /// Delivers the results that arrived since the last call. Main thread, once per frame.
  virtual void Poll() = 0;
};

}  // namespace mf
