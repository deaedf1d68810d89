// A process killed in the middle of its write storm must leave a file that opens cleanly and
// shows one committed state no older than the last commit the process saw succeed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/store/PreferenceStore.h"
#include "tests/platform/store/StoreTestFiles.h"

namespace mf {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr int kSlots = 99;

std::vector<std::string> SlotKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kSlots; ++i) keys.push_back(std::string("k").append(std::to_string(i)));
  return keys;
}

// Runs in the forked child until killed: every simulated frame (1/60 s of its own clock)
// writes the counter to all slots and ticks (a commit every 15 frames, written on the store's
// thread); every 20 frames it commits explicitly and reports the committed counter through
// `fd`.
[[noreturn]] void WriteStorm(const fs::path& file, int fd) {
  Log log;
  PreferenceStore store(log);
  if (!store.Open(file)) _exit(2);
  const auto keys = SlotKeys();
  int32_t counter = store.GetInt("k0");
  double clock = 0.0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int frame = 0; std::chrono::steady_clock::now() < giveUp; ++frame) {
    ++counter;
    for (const auto& k : keys) store.SetInt(k, counter);
    clock += 1.0 / 60.0;
    store.Tick(clock);
    if (frame % 20 == 19) {
      if (!store.Commit()) _exit(4);
      if (write(fd, &counter, sizeof counter) != sizeof counter) _exit(5);
    }
  }
  _exit(3);  // the parent never killed us
}

// Reads whole reports until EOF or `timeout`; the largest one, or -1.
int32_t DrainReports(int fd, int timeoutMs, bool stopAtFirst) {
  int32_t best = -1;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return best;
    int32_t v = 0;
    const ssize_t n = read(fd, &v, sizeof v);
    if (n != sizeof v) return best;  // EOF: the child is gone
    best = std::max(best, v);
    if (stopAtFirst) return best;
  }
}

TEST(PreferenceStoreCrash, KilledMidStormLeavesTheLastCommittedStateIntact) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  int32_t previous = 0;
  // Each round kills at another moment after the child's first commit.
  for (int delayMs : {0, 1, 3, 7, 15, 31, 63}) {
    SCOPED_TRACE("kill " + std::to_string(delayMs) + " ms after the first commit");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      WriteStorm(file, fds[1]);
    }
    close(fds[1]);
    int32_t reported = DrainReports(fds[0], 10000, /*stopAtFirst=*/true);
    ASSERT_GT(reported, 0) << "the child never committed";
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    reported = std::max(reported, DrainReports(fds[0], 1000, /*stopAtFirst=*/false));
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself, status " << status;

    Log log;
    PreferenceStore store(log);
    ASSERT_TRUE(store.Open(file));
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_EQ(store.Size(), size_t(kSlots));
    const int32_t value = store.GetInt("k0", -1);
    for (const auto& k : SlotKeys()) ASSERT_EQ(store.GetInt(k, -1), value) << k << " torn";
    EXPECT_GE(value, reported) << "a commit the child saw succeed was lost";
    EXPECT_GT(value, previous);
    previous = value;
    test::RawDb raw(file);
    EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
  }
  EXPECT_TRUE(test::EntriesStartingWith(dir.path(), "prefs.db.broken").empty());
}

}  // namespace
}  // namespace mf
