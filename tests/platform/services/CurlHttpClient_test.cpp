/*
 * Runs the HTTP client against real loopback sockets: a cpp-httplib server that records what it
 * receives, and a bare socket that never replies. Post hands a request over without waiting, and
 * its result reaches the callback during Poll, on the polling thread, or while the client is being
 * destroyed. The server's handlers run on other threads, so the recorded requests are shared under
 * a mutex that the tests also take before reading them.
 */
#include "platform/services/CurlHttpClient.h"

// The Debian build of cpp-httplib is a compiled library built with these (its pkg-config
// flags say so too); the class layouts must match it.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace mf {
namespace {

using Clock = std::chrono::steady_clock;

// A loopback socket that accepts connections into its backlog and never answers: a server
// that hangs. Closing it (destructor) leaves the port closed.
class SilentServer {
 public:
  SilentServer() {
    // The port in the zeroed address is 0, which asks the kernel for a free one; getsockname reads
    // back the choice. If a step fails, port_ stays 0, which the hanging-server tests check for.
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The kernel completes connections into the backlog without accept being called, so a client
    // connects normally and then waits for a reply that never comes.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd_, 16) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      port_ = ntohs(addr.sin_port);
    }
  }
  ~SilentServer() { Close(); }
  void Close() {
    if (fd_ >= 0) close(fd_);
    // Resetting the descriptor makes a second Close do nothing, so the destructor cannot close a
    // number that has since been reused.
    fd_ = -1;
  }
  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Collects the results a client hands back and the thread each arrived on.
struct Results {
  std::vector<HttpResult> got;
  std::vector<std::thread::id> threads;

  // The callback keeps a pointer to this object, which must therefore stay alive while a request
  // using it can still finish. There is no lock, because callbacks are expected on the thread that
  // polls.
  HttpDone Sink() {
    return [this](HttpResult r) {
      got.push_back(std::move(r));
      threads.push_back(std::this_thread::get_id());
    };
  }
};

// Polls like the frame loop does until `n` results arrived or 10 s of real time passed.
bool PollUntil(HttpClient& client, const Results& results, size_t n) {
  // The deadline turns a lost result into a failed test instead of an endless loop.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (results.got.size() < n && Clock::now() < deadline) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // More than n results also count as success, so a test that needs an exact number has to check
  // the size itself.
  return results.got.size() >= n;
}

class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Post("/v6/analytics/session", [this](const httplib::Request& req, httplib::Response& res) {
      // Runs on a server thread while the test thread may be reading the same fields.
      std::lock_guard lock(mutex_);
      bodies_.push_back(req.body);
      customHeader_ = req.get_header_value("X-Mergefront-Game");
      contentType_ = req.get_header_value("Content-Type");
      res.set_content("thanks", "text/plain");
    });
    server_.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server fault", "text/plain");
    });
    // Binding on the test's own thread makes the port known before the listening thread starts, so
    // Url() is usable as soon as SetUp returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    // stop() makes listen_after_bind return, so it has to come before the join. The joinable check
    // covers a SetUp that ended at the port assertion, before the thread was started.
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::string customHeader_;
  std::string contentType_;
  Log log_;
};

TEST_F(HttpServerTest, PostsExactBodyAndHeadersAndAnswersOnThePollingThread) {
  CurlHttpClient client(log_);
  // Quotes, UTF-8, a NUL and a newline must all arrive byte for byte.
  const std::string body = std::string("{\"k\":\"v\\n\",\"name\":\"J\xc3\xa9r\xc3\xb4me\"}\n") +
                           std::string(1, '\0') + "tail";
  Results results;
  // The body has a NUL in the middle followed by "tail", so its length must come from the string's
  // size; measuring it as a C string would cut the tail off.
  client.Post(Url("/v6/analytics/session"), body,
              {{"Content-Type", "application/json"}, {"X-Mergefront-Game", "gm-42"}},
              results.Sink());
  ASSERT_TRUE(PollUntil(client, results, 1));
  ASSERT_EQ(results.got.size(), 1u);
  const HttpResult& r = results.got[0];
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "thanks");
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(results.threads[0], std::this_thread::get_id());
  std::lock_guard lock(mutex_);
  ASSERT_EQ(bodies_.size(), 1u);
  EXPECT_EQ(bodies_[0], body);
  EXPECT_EQ(customHeader_, "gm-42");
  EXPECT_EQ(contentType_, "application/json");
  EXPECT_TRUE(log_.Lines().empty());
}

// A value with CR or LF would reach the server as a header of its own; such requests are
// refused before anything is sent, and so is a name that is not a header name.
TEST_F(HttpServerTest, HeadersThatWouldSplitTheRequestAreRefused) {
  // Four bad values come first, then three bad names. The explicit length 4 keeps the embedded
  // NUL, giving the bytes g, m, NUL, X.
  const HttpHeaders bad[] = {
      {{"X-Mergefront-Game", "gm\r\nX-Injected: 1"}},
      {{"X-Mergefront-Game", "gm\nX-Injected: 1"}},
      {{"X-Mergefront-Game", "gm\rX-Injected: 1"}},
      {{"X-Mergefront-Game", std::string("gm\0X", 4)}},
      {{"X-Injected: 1\r\nX-Mergefront-Game", "gm"}},
      {{"Bad Name", "gm"}},
      {{"", "gm"}},
  };
  CurlHttpClient client(log_);
  Results results;
  for (const HttpHeaders& headers : bad) client.Post(Url("/v6/analytics/session"), "{}", headers, results.Sink());
  ASSERT_TRUE(PollUntil(client, results, std::size(bad)));
  for (const HttpResult& r : results.got) {
    EXPECT_FALSE(r.ok);
    // Status 0 means that no HTTP answer was received, which separates a refusal from a server's
    // error status.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("refused header"), std::string::npos) << r.error;
  }
  EXPECT_EQ(log_.Lines().size(), std::size(bad));
  // A fine request afterwards goes through: nothing of the refused ones reached the server.
  client.Post(Url("/v6/analytics/session"), "ok", {{"X-Mergefront-Game", "gm-1"}}, results.Sink());
  // The seven refusals are still in results, so the good request is the eighth.
  ASSERT_TRUE(PollUntil(client, results, std::size(bad) + 1));
  EXPECT_TRUE(results.got.back().ok) << results.got.back().error;
  std::lock_guard lock(mutex_);
  EXPECT_EQ(bodies_, (std::vector<std::string>{"ok"}));
  EXPECT_EQ(customHeader_, "gm-1");
}

TEST_F(HttpServerTest, ResultsWaitForPollAndComeExactlyOnce) {
  CurlHttpClient client(log_);
  Results results;
  client.Post(Url("/v6/analytics/session"), "{}", {}, results.Sink());
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  // Deliberately does not poll. Outstanding() has to reach 0 when the worker is finished, even
  // though the callback has not run yet, or this loop would last until its deadline.
  while (client.Outstanding() > 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(client.Outstanding(), 0u);
  EXPECT_TRUE(results.got.empty()) << "the worker must never run callbacks itself";
  client.Poll();
  // The second Poll must find nothing left, otherwise the callback would run twice.
  client.Poll();
  EXPECT_EQ(results.got.size(), 1u);
}

TEST_F(HttpServerTest, ErrorStatusFailsButKeepsTheAnswer) {
  CurlHttpClient client(log_);
  Results results;
  client.Post(Url("/broken"), "{}", {}, results.Sink());
  ASSERT_TRUE(PollUntil(client, results, 1));
  // The exchange itself succeeded, yet a 500 counts as failure; status and body are still passed
  // on so that the caller can look at them.
  EXPECT_FALSE(results.got[0].ok);
  EXPECT_EQ(results.got[0].status, 500);
  EXPECT_EQ(results.got[0].body, "server fault");
  EXPECT_NE(results.got[0].error.find("500"), std::string::npos);
}

TEST_F(HttpServerTest, CallbackMayPostAgain) {
  CurlHttpClient client(log_);
  Results results;
  client.Post(Url("/v6/analytics/session"), "first", {}, [&](HttpResult r) {
    results.got.push_back(std::move(r));
    // Posts from inside a callback, that is, while Poll is running, so Poll must not hold a lock
    // that Post needs or be upset by a queue that grows.
    client.Post(Url("/v6/analytics/session"), "second", {}, results.Sink());
  });
  ASSERT_TRUE(PollUntil(client, results, 2));
  EXPECT_TRUE(results.got[0].ok && results.got[1].ok);
  std::lock_guard lock(mutex_);
  EXPECT_EQ(bodies_, (std::vector<std::string>{"first", "second"}));
}

TEST(CurlHttpClientFailures, ClosedPortFailsQuietlyWithoutBlockingPost) {
  std::string url;
  {
    SilentServer probe;  // take a free port, then close it
    url = probe.Url();
  }
  Log log;
  CurlHttpClient client(log);
  Results results;
  const auto before = Clock::now();
  client.Post(url, "{}", {{"Content-Type", "application/json"}}, results.Sink());
  // Times Post alone; the connection attempt and its failure belong to the worker.
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(50));
  ASSERT_TRUE(PollUntil(client, results, 1));
  EXPECT_FALSE(results.got[0].ok);
  EXPECT_EQ(results.got[0].status, 0);
  EXPECT_FALSE(results.got[0].error.empty());
  EXPECT_TRUE(log.Lines().empty()) << "a failed upload is not worth a log line";
}

TEST(CurlHttpClientFailures, HangingServerEndsAtTheTotalTimeout) {
  SilentServer hanging;
  ASSERT_GT(hanging.Port(), 0);
  Log log;
  CurlHttpSettings settings;
  // Far below the 10 s that PollUntil allows, so the client's own limit ends the request and not
  // the test's.
  settings.totalTimeoutMs = 200;
  CurlHttpClient client(log, settings);
  Results results;
  client.Post(hanging.Url(), "{}", {}, results.Sink());
  ASSERT_TRUE(PollUntil(client, results, 1));
  EXPECT_FALSE(results.got[0].ok);
  // Leaves out the first letter so that both "Timeout" and "timeout" match.
  EXPECT_NE(results.got[0].error.find("imeout"), std::string::npos) << results.got[0].error;
}

TEST(CurlHttpClientFailures, FullQueueRefusesAtOnceAndShutdownCancelsTheRest) {
  SilentServer hanging;
  ASSERT_GT(hanging.Port(), 0);
  Log log;
  Results results;
  CurlHttpSettings settings;
  settings.queueCapacity = 2;
  // The optional lets the test destroy the client at a chosen moment with reset(), while results,
  // declared earlier, is still there to receive the callbacks.
  std::optional<CurlHttpClient> client(std::in_place, log, settings);
  client->Post(hanging.Url(), "a", {}, results.Sink());
  client->Post(hanging.Url(), "b", {}, results.Sink());
  client->Post(hanging.Url(), "c", {}, results.Sink());
  // With a capacity of 2, a and b are taken and c is refused. A refused request does not count as
  // outstanding, but its result still waits for Poll.
  EXPECT_EQ(client->Outstanding(), 2u);
  client->Poll();
  ASSERT_EQ(results.got.size(), 1u) << "only the refused request ends at once";
  EXPECT_FALSE(results.got[0].ok);
  EXPECT_EQ(results.got[0].error, "queue full");
  EXPECT_TRUE(log.Contains("queue full"));
  // Let the worker start both transfers, so shutdown has to abort live connections.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto before = Clock::now();
  // Nobody polls after this, so the destructor itself has to abort a and b and deliver their
  // results before it returns. They land at indexes 1 and 2, behind the refusal of c.
  client.reset();
  const auto shutdown = Clock::now() - before;
  EXPECT_LT(shutdown, std::chrono::seconds(2));
  ASSERT_EQ(results.got.size(), 3u) << "every callback runs, even at shutdown";
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_FALSE(results.got[i].ok);
    EXPECT_EQ(results.got[i].error, "cancelled");
  }
}

TEST(CurlHttpClientFailures, RefusesAddressesThatAreNotHttp) {
  Log log;
  CurlHttpClient client(log);
  Results results;
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "http://a b/", ""}) {
    client.Post(url, "{}", {}, results.Sink());
  }
  // Refused inside Post: two other schemes, a space in the host and an empty address never become
  // outstanding, yet their callbacks still wait for Poll.
  EXPECT_EQ(client.Outstanding(), 0u);
  client.Poll();
  ASSERT_EQ(results.got.size(), 4u);
  for (const HttpResult& r : results.got) {
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("refused"), std::string::npos) << r.error;
  }
  EXPECT_EQ(log.Lines().size(), 4u);
}

}  // namespace
}  // namespace mf
