/*
 * Carries each POST from the engine to the browser's fetch() and its answer back. Post checks the
 * request, files its callback under a new id and starts the fetch; the script later calls
 * mf_fetch_done, which builds the result and passes it to Answer. Answer finds the owning client
 * through a map shared by all clients and moves the callback to that client's finished list, which
 * Poll empties. Refused requests go straight onto the same list, so their callbacks also wait for
 * Poll.
 */
#include "platform/services/web/FetchHttpClient.h"

#include <emscripten.h>

#include <cctype>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/WebAddress.h"

namespace mf {
namespace {

// Which client waits for which request id: answers may come after a client is gone.
std::map<int, FetchHttpClient*>& Owners() {
  static std::map<int, FetchHttpClient*> owners;
  return owners;
}
// Shared by all clients, so an id names one request whichever client sent it.
int nextId = 1;

// A header line is "Name: value": a name of token characters, a value without CR, LF or NUL.
std::string HeaderProblem(const std::string& name, const std::string& value) {
  static constexpr std::string_view kTokenPunctuation = "!#$%&'*+-.^_`|~";
  if (name.empty()) return "empty header name";
  // unsigned char matters: isalnum is undefined for negative values, which a plain char above 127
  // may become.
  for (unsigned char c : name)
    if (!std::isalnum(c) && kTokenPunctuation.find(char(c)) == std::string_view::npos)
      return "a header name holds a character that is not allowed";
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return "the value of header \"" + name + "\" holds a line break or NUL";
  return {};
}

HttpResult Failure(std::string error) {
  HttpResult r;
  r.error = std::move(error);
  return r;
}

}  // namespace
}  // namespace mf

// The browser side: one fetch() per request; the answer comes back through mf_fetch_done.
EM_JS(void, mf_fetch_post, (int id, const char* url, const char* body, int bodyLength, const char* headers,
                            int timeoutMs, int maxBytes), {
  const address = UTF8ToString(url);
  const data = HEAPU8.slice(body, body + bodyLength);
  const names = JSON.parse(UTF8ToString(headers));
  const done = (status, bytes, error) => {
    const n = bytes ? Math.min(bytes.length, maxBytes) : 0;
    const ptr = _malloc(n + 1);
    if (n) HEAPU8.set(bytes.subarray(0, n), ptr);
    const errorLength = lengthBytesUTF8(error) + 1;
    const errorPtr = _malloc(errorLength);
    stringToUTF8(error, errorPtr, errorLength);
    _mf_fetch_done(id, status, ptr, n, errorPtr);
    _free(ptr);
    _free(errorPtr);
  };
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  fetch(address, {method: 'POST', body: data, headers: names, signal: controller.signal, credentials: 'omit'})
    .then(r => r.arrayBuffer().then(b => { clearTimeout(timer); done(r.status, new Uint8Array(b), ""); }))
    .catch(e => { clearTimeout(timer); done(0, null, String(e && e.message || e)); });
});

// Copies body and error, because the script frees both buffers as soon as this returns. A 204
// gives ok; a 404 keeps its body but gets the error "HTTP status 404"; a failed fetch arrives with
// status 0 and its own error text.
extern "C" EMSCRIPTEN_KEEPALIVE void mf_fetch_done(int id, int status, const char* body, int length, const char* error) {
  mf::HttpResult r;
  r.status = status;
  r.body.assign(body, size_t(length));
  r.error = error;
  r.ok = r.error.empty() && status >= 200 && status < 300;
  if (r.error.empty() && !r.ok) r.error = "HTTP status " + std::to_string(status);
  mf::FetchHttpClient::Answer(id, std::move(r));
}

namespace mf {

FetchHttpClient::FetchHttpClient(Log& log, FetchHttpSettings settings) : log_(log), settings_(settings) {}

FetchHttpClient::~FetchHttpClient() {
  for (auto& [id, done] : pending_) {
    // Without its owner entry, a late answer to this id is ignored instead of reaching a destroyed
    // client.
    Owners().erase(id);
    if (done) done(Failure("cancelled"));
  }
  // Answers that arrived but were not yet polled are delivered with their real result, not as
  // cancelled.
  for (auto& f : finished_)
    if (f.done) f.done(std::move(f.result));
}

void FetchHttpClient::Post(std::string url, std::string body, HttpHeaders headers, HttpDone done) {
  std::string why;
  if (!WebAddress::Check(url, why)) {
    log_.Warning("[Http] refused POST: " + why);
    finished_.push_back({std::move(done), Failure("refused address: " + why)});
    return;
  }
  nlohmann::json names = nlohmann::json::object();
  for (const auto& [name, value] : headers) {
    if (std::string problem = HeaderProblem(name, value); !problem.empty()) {
      log_.Warning("[Http] refused POST: " + problem);
      finished_.push_back({std::move(done), Failure("refused header: " + problem)});
      return;
    }
    // A name given twice keeps the last value.
    names[name] = value;
  }
  // Counts only requests in flight, not results waiting for Poll: with a capacity of 64, the 65th
  // is refused.
  if (pending_.size() >= settings_.queueCapacity) {
    log_.Warning("[Http] request dropped: queue full");
    finished_.push_back({std::move(done), Failure("queue full")});
    return;
  }
  const int id = nextId++;
  // Both maps are filled before the fetch starts, so its answer can find the callback and the
  // client.
  pending_[id] = std::move(done);
  Owners()[id] = this;
  // The replace handler keeps dump from throwing on header values that are not valid UTF-8.
  const std::string headerText = names.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The script copies address, body and headers before returning, so these local strings may die
  // with this call.
  mf_fetch_post(id, url.c_str(), body.data(), int(body.size()), headerText.c_str(), int(settings_.totalTimeoutMs),
                int(settings_.maxAnswerBytes));
}

void FetchHttpClient::Answer(int id, HttpResult result) {
  const auto owner = Owners().find(id);
  if (owner == Owners().end()) return;  // its client is gone
  FetchHttpClient& client = *owner->second;
  Owners().erase(owner);
  auto pending = client.pending_.find(id);
  if (pending == client.pending_.end()) return;
  client.finished_.push_back({std::move(pending->second), std::move(result)});
  client.pending_.erase(pending);
}

void FetchHttpClient::Poll() {
  std::vector<Finished> ready;
  // Swapping first lets a callback call Post, which may append to finished_, without disturbing
  // this loop; such results wait for the next Poll.
  ready.swap(finished_);
  for (auto& f : ready)
    if (f.done) f.done(std::move(f.result));
}

}  // namespace mf
