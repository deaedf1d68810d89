// What a running engine opens in its data folder: every file private to the player whatever
// the umask, and every descriptor (files, store, event files, HTTP sockets) close-on-exec, so
// the program the address opener starts inherits none of them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AppEventsService.h"
#include "platform/services/AttributionService.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/EventSink.h"
#include "platform/services/HttpClient.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PreferenceStore.h"
#include "tests/support/Descriptors.h"
#include "tests/support/TempDir.h"

namespace mf {
namespace {

namespace fs = std::filesystem;

// Started as "xdg-open URL", this program writes the descriptors it was born with to the file
// named by MF_FD_PROBE_OUT, one "fd target" line each, and ends before any test runs.
const bool kProbe = [] {
  const char* out = std::getenv("MF_FD_PROBE_OUT");
  if (!out) return false;
  const std::string temp = std::string(out) + ".tmp";
  std::string lines;
  for (const auto& d : test::OpenDescriptors()) lines += std::to_string(d.fd) + " " + d.target + "\n";
  std::ofstream(temp) << lines;
  std::rename(temp.c_str(), out);
  _exit(0);
}();

// A loopback port that accepts and never answers: a request to it stays in flight.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd_, 4) == 0)
      getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
  }
  ~SilentServer() { close(fd_); }
  [[nodiscard]] const std::string& Url() const { return url_; }

 private:
  int fd_ = -1;
  std::string url_;
};

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

// Runs every writer the engine has once: store commit, the three event files, an upload
// still in flight to a server that never answers.
void UseEveryFile(Engine& engine, const SilentServer& server) {
  engine.store().SetInt("Gold", 8);
  ASSERT_TRUE(engine.store().Commit());
  engine.Find<AnalyticsService>()->SetCollectionEnabled(true);
  engine.Find<AnalyticsService>()->LogEvent("game_start", {});
  engine.Find<AttributionService>()->Start("key", "app");
  engine.Find<AppEventsService>()->Initialize("app", {});
  engine.Find<HttpClient>()->Post(server.Url(), "{}", {}, {});
}

TEST(DataFolderFiles, ArePrivateWhateverTheUmask) {
  for (mode_t mask : {mode_t(0), mode_t(022), mode_t(0777)}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    test::TempDir dir;
    const fs::path data = dir / "share" / "mergefront";
    SilentServer server;
    const mode_t old = umask(mask);
    {
      EngineConfig cfg;
      cfg.dataDir = data;
      Engine engine(cfg);
      UseEveryFile(engine, server);
      umask(old);
      EXPECT_EQ(ModeOf(dir / "share"), 0700u);
      EXPECT_EQ(ModeOf(data), 0700u);
      for (const std::string& name : std::vector<std::string>{"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm", "mergefront.log",
                                     std::string(DeviceInfo::kIdFileName), std::string(EventSink::kAnalyticsFile),
                                     std::string(EventSink::kAttributionFile), std::string(EventSink::kAppEventsFile)})
        EXPECT_EQ(ModeOf(data / name), 0600u) << name;
    }
    umask(old);
  }
}

TEST(DataFolderFiles, AFolderOthersCanWriteIsNotUsedAtAll) {
  test::TempDir dir;
  const fs::path data = dir / "shared";
  fs::create_directory(data);
  {
    EngineConfig cfg;
    cfg.dataDir = data;
    Engine planted(cfg);  // a store someone else left there
    planted.store().SetInt("Gold", 5);
    ASSERT_TRUE(planted.store().Commit());
  }
  std::vector<fs::path> before;
  for (const auto& e : fs::directory_iterator(data)) before.push_back(e.path());
  chmod(data.c_str(), 0777);
  EngineConfig cfg;
  cfg.dataDir = data;
  Engine engine(cfg);
  EXPECT_EQ(engine.store().Mode(), StoreMode::Memory);
  EXPECT_EQ(engine.store().GetInt("Gold"), 0);
  EXPECT_TRUE(engine.log().Contains("other users can write the folder (o+w)"));
  engine.store().SetInt("Gold", 8);
  EXPECT_FALSE(engine.store().Commit());
  engine.Find<AnalyticsService>()->SetCollectionEnabled(true);
  engine.Find<AnalyticsService>()->LogEvent("game_start", {});
  engine.Find<AttributionService>()->Start("key", "app");
  engine.Find<AppEventsService>()->Initialize("app", {});
  std::vector<fs::path> after;
  for (const auto& e : fs::directory_iterator(data)) after.push_back(e.path());
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);  // nothing made or opened there
}

TEST(DataFolderFiles, NoDescriptorReachesAStartedProgram) {
  test::TempDir dir;
  SilentServer server;
  const auto before = test::OpenDescriptors();
  EngineConfig cfg;
  cfg.dataDir = dir / "data";
  Engine engine(cfg);
  UseEveryFile(engine, server);
  // The upload's connection is open once the worker got to it.
  std::vector<test::Descriptor> opened;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    opened = test::NewDescriptors(before);
    bool connected = false;
    for (const auto& d : opened) connected |= d.domain == AF_INET;
    if (connected || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  size_t files = 0, connections = 0;
  for (const auto& d : opened) {
    EXPECT_TRUE(d.closeOnExec) << d.fd << " " << d.target;
    files += d.target.starts_with((dir / "data").string());
    connections += d.domain == AF_INET;
  }
  EXPECT_GE(files, 4u);        // the log, the store and its WAL and index, the event files
  EXPECT_EQ(connections, 1u);  // the upload (beside curl's own wake-up pair)

  // The opener's program is this test binary in probe mode, found on PATH as xdg-open.
  const fs::path fake = dir / "xdg-open";
  fs::create_symlink(fs::read_symlink("/proc/self/exe"), fake);
  const fs::path report = dir / "inherited";
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.Path().string() + ":" + path).c_str(), 1);
  setenv("MF_FD_PROBE_OUT", report.c_str(), 1);
  const bool started = engine.Find<UrlOpener>()->OpenUrl("https://example.com/");
  unsetenv("MF_FD_PROBE_OUT");
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(started);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(report) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string inherited = test::ReadFile(report);
  std::string unexpected;
  std::istringstream lines(inherited);
  for (std::string line; std::getline(lines, line);)
    if (std::atoi(line.c_str()) > 2) unexpected += line + "\n";
  EXPECT_FALSE(inherited.empty()) << "the probe wrote nothing";
  EXPECT_EQ(unexpected, "") << "the started program inherited these";
}

}  // namespace
}  // namespace mf
