/*
 * Sends HTTP POSTs with libcurl on one worker thread and runs the callbacks on whichever thread
 * calls Poll. Post checks the request, queues it under the mutex and wakes the worker; Run turns
 * it into a Transfer, drives it through the multi handle and puts the outcome in finished, which
 * Poll empties. While the worker runs, other threads touch the multi handle only to wake it.
 * Shutdown therefore goes in a fixed order: set stopping, wake, join, then free the handle.
 */
#include "platform/services/CurlHttpClient.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/services/WebAddress.h"

namespace mf {

namespace {

struct Request {
  std::string url;
  std::string body;
  HttpHeaders headers;
  HttpDone done;
};

struct Finished {
  HttpDone done;
  HttpResult result;
};

// One transfer owned by the worker: the easy handle and everything it points into.
struct Transfer {
  // Must live as long as the easy handle: curl keeps a pointer to the body instead of copying it.
  Request request;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::string answer;
  size_t answerLimit = 0;
  bool setupFailed = false;
  std::string setupError;

  ~Transfer() {
    // The handle goes before the header list, because it still refers to that list.
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }
};

size_t CollectAnswer(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->answer.size() < t->answerLimit) {
    // With a limit of 10 and 8 bytes stored, a chunk of 5 adds 2 and still reports 5; reporting
    // fewer would make curl abort the transfer.
    t->answer.append(data, std::min(n, t->answerLimit - t->answer.size()));
  }
  return n;  // keep reading past the limit, just stop storing
}

// Every transfer's socket is close-on-exec from the start, so a program started meanwhile
// (the browser) cannot inherit it.
curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address) {
  return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// The descriptors open now.
std::vector<int> OpenDescriptors() {
  std::vector<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return fds;
  const int own = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    const int fd = std::atoi(e->d_name);
    // Skips "." and ".." and the descriptor of this listing itself, which is closed before the
    // caller sees the result.
    if (e->d_name[0] != '.' && fd != own) fds.push_back(fd);
  }
  closedir(dir);
  return fds;
}

// libcurl opens some descriptors of its own without close-on-exec (the multi handle's wake-up
// socket pair): every one that appeared since `before` gets it.
void MarkNewCloseOnExec(const std::vector<int>& before) {
  for (int fd : OpenDescriptors()) {
    if (std::find(before.begin(), before.end(), fd) != before.end()) continue;
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    const auto before = OpenDescriptors();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    MarkNewCloseOnExec(before);
  });
}

// A header line is "Name: value": a name of token characters, a value without CR, LF or NUL
// (either would let the value start a header of its own). Empty when fine, else the reason.
std::string HeaderProblem(const std::string& name, const std::string& value) {
  static constexpr std::string_view kTokenPunctuation = "!#$%&'*+-.^_`|~";
  if (name.empty()) return "empty header name";
  // Unsigned, because std::isalnum is undefined for negative char values.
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

// State shared by the calling side and the worker. The worker reads settings but never logs; its
// errors travel in the HttpResult.
struct CurlHttpClient::Impl {
  Log& log;
  CurlHttpSettings settings;
  CURLM* multi = nullptr;
  std::thread worker;

  mutable std::mutex mutex;  // guards everything below
  std::deque<Request> queued;
  std::vector<Finished> finished;
  // Accepted requests whose result is not yet in finished. Post raises it, Complete and the end of
  // Run lower it, and refused requests never count.
  size_t outstanding = 0;
  bool stopping = false;

  Impl(Log& l, CurlHttpSettings s) : log(l), settings(s) {}

  // For requests refused before they were counted, so outstanding stays as it is. The callback
  // still waits for Poll instead of running inside Post.
  void Finish(HttpDone done, HttpResult result) {
    std::lock_guard lock(mutex);
    finished.push_back({std::move(done), std::move(result)});
  }

  std::unique_ptr<Transfer> MakeTransfer(Request request) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->answerLimit = settings.maxAnswerBytes;
    t->easy = curl_easy_init();
    if (!t->easy) {
      t->setupFailed = true;
      t->setupError = "cannot create a transfer";
      return t;
    }
    CURL* e = t->easy;
    for (const auto& [name, value] : t->request.headers) {
      // curl_slist_append copies the line, so this temporary may end with the loop body.
      const std::string line = name + ": " + value;
      curl_slist* grown = curl_slist_append(t->headerList, line.c_str());
      if (grown) t->headerList = grown;
    }
    // The chain stops at the first option that fails, and the transfer is then reported as failed
    // without being started. The explicit body size lets a body contain NUL bytes, and NOSIGNAL
    // keeps curl from using signals for timeouts, which matters off the main thread. WRITEDATA
    // holds the Transfer's address, so the object must stay where it is on the heap.
    const bool good =
        curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str()) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_POST, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.data()) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t->request.body.size())) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CollectAnswer) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()) == CURLE_OK;
    if (!good) {
      t->setupFailed = true;
      t->setupError = "cannot set up the transfer";
    }
    return t;
  }

  // The status and whatever was received of the body are kept on failure too. Redirects are not
  // followed, so a 302 ends here as the error "HTTP status 302".
  static HttpResult ResultOf(Transfer& t, CURLcode code) {
    HttpResult r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    r.body = std::move(t.answer);
    if (code != CURLE_OK) {
      r.error = curl_easy_strerror(code);
    } else if (r.status < 200 || r.status > 299) {
      r.error = "HTTP status " + std::to_string(r.status);
    } else {
      r.ok = true;
    }
    return r;
  }

  void Run() {
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
      std::deque<Request> incoming;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        // Swapping keeps the lock short; transfers are built after it is released, so Post does
        // not wait for curl.
        incoming.swap(queued);
      }
      for (Request& request : incoming) {
        auto t = MakeTransfer(std::move(request));
        if (t->setupFailed || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
          Complete(*t, Failure(t->setupFailed ? t->setupError : "cannot start the transfer"));
          continue;
        }
        // emplace takes references, so t->easy is read before ownership moves into the map.
        active.emplace(t->easy, std::move(t));
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        // Copied out first, because removing the handle from the multi handle invalidates msg.
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, it->first);
        Complete(*it->second, ResultOf(*it->second, code));
        // Destroys the Transfer and its easy handle, so it must follow the removal from the multi
        // handle and the call that takes the answer.
        active.erase(it);
      }
      // Sleeps until a socket is ready, a timeout of curl's is due, or Post/stop wakes us.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Reached only when stopping: running transfers and then waiting requests all end as
    // "cancelled", so each callback still gets a result.
    for (auto& [easy, t] : active) {
      curl_multi_remove_handle(multi, easy);
      Complete(*t, Failure("cancelled"));
    }
    std::lock_guard lock(mutex);
    for (Request& r : queued) {
      finished.push_back({std::move(r.done), Failure("cancelled")});
      // Done by hand because Complete would lock the mutex already held here, which would
      // deadlock.
      --outstanding;
    }
    queued.clear();
  }

  void Complete(Transfer& t, HttpResult result) {
    // One lock covers both changes, so nobody sees the count drop before the result is in
    // finished.
    std::lock_guard lock(mutex);
    finished.push_back({std::move(t.request.done), std::move(result)});
    --outstanding;
  }
};

CurlHttpClient::CurlHttpClient(Log& log, CurlHttpSettings settings)
    : impl_(std::make_unique<Impl>(log, settings)) {
  InitCurlOnce();
  const auto before = OpenDescriptors();
  // Must follow the global initialisation and precede the worker, which uses the handle without
  // checking it.
  impl_->multi = curl_multi_init();
  MarkNewCloseOnExec(before);
  if (!impl_->multi) {
    log.Error("[Http] cannot create the curl multi handle; every request will fail");
    return;
  }
  impl_->worker = std::thread([this] { impl_->Run(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(impl_->mutex);
    // Set before the wake-up, so the woken worker finds it true; without the wake-up the join
    // could wait for the poll's full 1000 ms.
    impl_->stopping = true;
  }
  if (impl_->multi) curl_multi_wakeup(impl_->multi);
  if (impl_->worker.joinable()) impl_->worker.join();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
  impl_->multi = nullptr;  // a callback that posts now gets "cancelled" at once
  // A few rounds, so callbacks that post again still hear back, without looping forever.
  for (int round = 0; round < 4; ++round) Poll();
}

// May be called from a callback. Each refusal below also reaches done through a later Poll, so
// callers have one path for success and failure.
void CurlHttpClient::Post(std::string url, std::string body, HttpHeaders headers, HttpDone done) {
  std::string why;
  if (!WebAddress::Check(url, why)) {
    impl_->log.Warning("[Http] refused POST: " + why);
    impl_->Finish(std::move(done), Failure("refused address: " + why));
    return;
  }
  for (const auto& [name, value] : headers) {
    if (std::string problem = HeaderProblem(name, value); !problem.empty()) {
      impl_->log.Warning("[Http] refused POST: " + problem);
      impl_->Finish(std::move(done), Failure("refused header: " + problem));
      return;
    }
  }
  // The handle is null when its creation failed or once the destructor has released it; stopping
  // tells the two apart.
  if (!impl_->multi) {
    impl_->Finish(std::move(done), Failure(impl_->stopping ? "cancelled" : "no network client"));
    return;
  }
  bool full = false;
  {
    std::lock_guard lock(impl_->mutex);
    // The capacity covers waiting and running requests together: with a capacity of 2, one running
    // and one waiting, a third is refused.
    if (impl_->outstanding >= impl_->settings.queueCapacity) {
      impl_->finished.push_back({std::move(done), Failure("queue full")});
      full = true;
    } else {
      ++impl_->outstanding;
      impl_->queued.push_back({std::move(url), std::move(body), std::move(headers), std::move(done)});
    }
  }
  if (full) {
    impl_->log.Warning("[Http] request dropped: queue full");
    return;
  }
  // Ends the worker's poll early; otherwise a new request could sit for up to a second. A wake-up
  // sent before the poll begins makes that poll return at once.
  curl_multi_wakeup(impl_->multi);
}

void CurlHttpClient::Poll() {
  std::vector<Finished> ready;
  {
    std::lock_guard lock(impl_->mutex);
    // Takes only what is finished now. Results added by the callbacks wait for the next call, so
    // this one ends even if every callback posts again.
    ready.swap(impl_->finished);
  }
  // Outside the lock: a callback may Post again.
  for (Finished& f : ready) {
    if (f.done) f.done(std::move(f.result));
  }
}

size_t CurlHttpClient::Outstanding() const {
  std::lock_guard lock(impl_->mutex);
  // Results that are waiting for Poll are no longer counted, so zero does not mean that every
  // callback has run.
  return impl_->outstanding;
}

const CurlHttpSettings& CurlHttpClient::Settings() const { return impl_->settings; }

}  // namespace mf
