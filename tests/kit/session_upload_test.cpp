// The session upload against a loopback server started here: posted once when a server is
// configured, kept in the outbox while it is down and sent at the next launch, nothing sent
// without a server; the outbox stays bounded.
#include "tests/support/HttpLib.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "kit/SessionUploader.h"
#include "platform/services/HttpClient.h"
#include "tests/kit/KitFixture.h"

namespace mf::test {
namespace {

// A port on the loopback where nothing listens: bound once, then released.
int DeadPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

class SessionUploadTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    server_.Post("/v6/analytics/session", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      bodies_.push_back(req.body);
      contentTypes_.push_back(req.get_header_value("Content-Type"));
      res.set_content("ok", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    engine_.reset();  // its client closes its connections first, so the server stops at once
    server_.stop();
    if (thread_.joinable()) thread_.join();
    KitTest::TearDown();
  }
  std::string Base(int port) const { return "http://127.0.0.1:" + std::to_string(port) + "/v"; }
  size_t Received() {
    std::lock_guard lock(mutex_);
    return bodies_.size();
  }
  /// Runs frames (the HTTP answers come in at their start) until `n` bodies arrived and the
  /// outbox emptied, or 10 s of real time passed.
  bool FramesUntilDelivered(size_t n, const std::filesystem::path& outbox) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      Frames(1);
      if (Received() >= n && OutboxCount(outbox) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  /// Frames for `ms` of real time.
  void FramesFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static size_t OutboxCount(const std::filesystem::path& outbox) {
    std::error_code ec;
    size_t n = 0;
    for (std::filesystem::directory_iterator it(outbox, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::vector<std::string> contentTypes_;
};

TEST_F(SessionUploadTest, APauseUploadsTheSessionOnceWhenAServerIsConfigured) {
  TestKit k = MakeFullKit([&](VelmConfig& c) {
    c.serverUrl = Base(port_);
    c.activeLogs = 2;
  });
  Frames(1);
  k.root->AddCustomEvent(6, 1);
  engine_->Pause();
  const auto outbox = k.analytics->uploader()->outbox();
  ASSERT_TRUE(FramesUntilDelivered(1, outbox));
  FramesFor(100);
  ASSERT_EQ(Received(), 1u);
  EXPECT_EQ(contentTypes_[0], "application/json");
  const auto j = nlohmann::json::parse(bodies_[0]);
  EXPECT_EQ(j["session"]["events"]["custom_event_6"], 1);
  EXPECT_EQ(log().Count("[Kitwell - Request][POST] " + Base(port_) + "6/analytics/session = " + bodies_[0]), 1u);
}

TEST_F(SessionUploadTest, ARecordTheServerMissedGoesOutAtTheNextLaunch) {
  const int dead = DeadPort();
  TestKit k = MakeFullKit([&](VelmConfig& c) { c.serverUrl = Base(dead); });
  Frames(1);
  const auto outbox = k.analytics->uploader()->outbox();
  engine_->Quit();  // the post fails within the bounded wait; the record stays
  EXPECT_EQ(OutboxCount(outbox), 1u);
  EXPECT_EQ(Received(), 0u);

  Relaunch();
  MakeFullKit([&](VelmConfig& c) { c.serverUrl = Base(port_); });
  Frames(1);  // the analytics manager starts and sends what waits
  ASSERT_TRUE(FramesUntilDelivered(1, outbox));
  EXPECT_EQ(Received(), 1u);
}

TEST_F(SessionUploadTest, AtQuitTheUploadGetsItsWait) {
  TestKit k = MakeFullKit([&](VelmConfig& c) { c.serverUrl = Base(port_); });
  Frames(1);
  const auto outbox = k.analytics->uploader()->outbox();
  engine_->Quit();
  EXPECT_EQ(Received(), 1u);  // delivered before Quit returned
  EXPECT_EQ(OutboxCount(outbox), 0u);
}

TEST_F(SessionUploadTest, WithoutAServerNothingLeavesTheMachine) {
  TestKit k = MakeFullKit();
  Frames(1);
  engine_->Pause();
  engine_->Resume();
  engine_->Pause();
  FramesFor(300);
  EXPECT_EQ(Received(), 0u);
  EXPECT_EQ(OutboxCount(k.analytics->uploader()->outbox()), 2u);  // kept on the machine
}

TEST_F(SessionUploadTest, TheOutboxDropsItsOldestRecords) {
  SessionUploaderSettings s;
  s.maxFiles = 3;
  SessionUploader uploader(dir_ / "bounded", nullptr, log(), s);
  for (int i = 0; i < 5; ++i) uploader.Submit("{\"n\":" + std::to_string(i) + "}");
  EXPECT_EQ(OutboxCount(uploader.outbox()), 3u);
  EXPECT_EQ(LinesWith("[Kitwell] analytics outbox full: dropped the oldest session"), 2u);

  SessionUploaderSettings small;
  small.maxBytes = 20;
  SessionUploader bytes(dir_ / "small", nullptr, log(), small);
  for (int i = 0; i < 3; ++i) bytes.Submit("{\"padding\":\"0123456789\"}");  // 24 bytes each
  EXPECT_EQ(OutboxCount(bytes.outbox()), 1u);  // the newest always stays
}

}  // namespace
}  // namespace mf::test
