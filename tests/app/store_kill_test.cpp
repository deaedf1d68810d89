// The game killed with SIGKILL at random moments while it plays and writes the store at the
// real frame pace: the store must open without being moved aside, the values written in one
// frame must come back together, and no more than the last 0.25 s of real time may be lost.
// The suite kills a few dozen times; MF_KILL_ROUNDS=300 kills 300 times.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"
#include "tests/support/TempDir.h"

extern "C" char** environ;

namespace mf::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC: the same clock in both processes

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kFrameKey = "KillTest.Frame";
constexpr const char* kFloatKey = "KillTest.FrameAsFloat";
constexpr const char* kTextKey = "KillTest.FrameAsText";

// What the child tells the parent before each frame runs: this frame's values are set.
struct Report {
  int64_t frame;
  int64_t at;  // Clock nanoseconds
};

int64_t Now() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// The child: the real game from the boot scene, on a data folder of its own, a frame every
// 1/60 s of real time, each frame writing three values that belong together, until killed.
TEST(StoreKill, DISABLED_PlayingChild) {
  const char* data = std::getenv("MF_KILL_CHILD_DATA");
  if (!data) GTEST_SKIP() << "only run by StoreKill.KilledAtRandomMoments";
  SessionOptions options;
  options.dataDir = data;
  options.seed = 1;
  options.echoLog = false;
  Session session(options);
  if (!session.Start()) _exit(3);
  Engine& engine = session.engine();
  PreferenceStore& store = engine.store();
  const auto frameLength = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
  auto last = Clock::now(), next = last;
  const auto giveUp = last + std::chrono::seconds(60);
  for (int64_t frame = 1; Clock::now() < giveUp; ++frame) {
    const auto now = Clock::now();
    const double delta = frame == 1 ? kFrame : std::chrono::duration<double>(now - last).count();
    last = now;
    store.SetInt(kFrameKey, int(frame));
    store.SetFloat(kFloatKey, float(frame));
    store.SetString(kTextKey, "frame " + std::to_string(frame));
    const Report r{frame, Now()};
    if (write(3, &r, sizeof r) != sizeof r) _exit(5);
    engine.RunFrame(delta);
    next += frameLength;
    if (next < Clock::now()) next = Clock::now();  // late: no sprint to catch up
    std::this_thread::sleep_until(next);
  }
  _exit(4);  // never killed
}

// One child from its start to its check.
struct Round {
  int number = 0;
  std::unique_ptr<TempDir> dir;
  pid_t pid = -1;
  int from = -1;  // read end of the child's reports
  std::vector<Report> reports;
  int64_t killAt = 0;  // Clock ns; 0 until the child plays
  int64_t killedAt = 0;
  std::string pending;  // bytes of a report not yet whole

  fs::path Store() const { return *dir / "data" / "prefs.sqlite"; }
  // Reads what the child wrote so far (or, once it is gone, everything).
  void Drain() {
    char buf[4096];
    for (;;) {
      pollfd p{from, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return;
      const ssize_t n = read(from, buf, sizeof buf);
      if (n <= 0) return;
      pending.append(buf, size_t(n));
      while (pending.size() >= sizeof(Report)) {
        Report r;
        std::memcpy(&r, pending.data(), sizeof r);
        reports.push_back(r);
        pending.erase(0, sizeof r);
      }
    }
  }
};

bool Spawn(Round& r) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  std::string also = "--gtest_also_run_disabled_tests", filter = "--gtest_filter=StoreKill.DISABLED_PlayingChild";
  char* argv[] = {exe.data(), also.data(), filter.data(), nullptr};
  std::vector<std::string> env{"MF_KILL_CHILD_DATA=" + (*r.dir / "data").string()};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int rc = posix_spawn(&r.pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  r.from = fds[0];
  return rc == 0;
}

struct Figures {
  int rounds = 0;
  double worstLoss = 0;      // seconds of real time whose values were lost, stalls excluded
  double worstRawLoss = 0;   // the same with the child's stalls counted
  int64_t framesChecked = 0;
};

// Opens what the killed child left and checks it; adds to `figures`.
void Check(Round& r, Figures& figures) {
  SCOPED_TRACE("round " + std::to_string(r.number));
  Log log;
  PreferenceStore store(log);
  ASSERT_TRUE(store.Open(r.Store()));
  EXPECT_EQ(store.Mode(), StoreMode::File);
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  for (const auto& e : fs::directory_iterator(*r.dir / "data"))
    EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos) << e.path();

  ASSERT_FALSE(r.reports.empty());
  const int64_t frame = store.GetInt(kFrameKey, 0);  // 0: killed before the first commit
  const int64_t last = r.reports.back().frame;
  ASSERT_LE(frame, last) << "the file holds a frame that was never written";
  if (frame > 0) {
    EXPECT_EQ(store.GetFloat(kFloatKey, -1), float(frame)) << "values of frame " << frame << " torn apart";
    EXPECT_EQ(store.GetString(kTextKey), "frame " + std::to_string(frame)) << "values of frame " << frame << " torn apart";
  } else {
    EXPECT_FALSE(store.HasKey(kFloatKey));
    EXPECT_FALSE(store.HasKey(kTextKey));
  }
  ++figures.rounds;
  figures.framesChecked += frame;
  if (frame == last) return;  // nothing lost but the frame under way

  // Lost: the frames after `frame`. Their real time runs from when the first of them was
  // written to the kill; a child that was not running (its frames came late, or it stopped
  // reporting before the kill) could not save, so that time is not the store's to answer for.
  const double ns = 1e-9;
  const Report& firstLost = r.reports[size_t(frame)];
  const int64_t end = std::min(r.killedAt, r.reports.back().at + int64_t(2 * kFrame / ns));
  double stalled = 0;
  for (size_t i = size_t(frame); i + 1 < r.reports.size(); ++i)
    stalled += std::max(0.0, (r.reports[i + 1].at - r.reports[i].at) * ns - 1.5 * kFrame);
  const double raw = (r.killedAt - firstLost.at) * ns;
  const double loss = (end - firstLost.at) * ns - stalled;
  figures.worstRawLoss = std::max(figures.worstRawLoss, raw);
  figures.worstLoss = std::max(figures.worstLoss, loss);
  EXPECT_LE(loss, PreferenceStore::kCommitInterval)
      << "frames " << frame + 1 << ".." << last << " lost: " << loss << " s of play (" << raw << " s with stalls)";
}

TEST(StoreKill, KilledAtRandomMoments) {
  const char* asked = std::getenv("MF_KILL_ROUNDS");
  const int rounds = asked ? std::max(1, std::atoi(asked)) : 24;
  constexpr int kTogether = 3;  // children playing at once
  std::mt19937 rng(20240611u);
  std::uniform_real_distribution<double> delay(0.0, 1.2);  // seconds of play before the kill
  Figures figures;
  for (int started = 0; started < rounds;) {
    std::vector<Round> batch(size_t(std::min(kTogether, rounds - started)));
    for (Round& r : batch) {
      r.number = ++started;
      r.dir = std::make_unique<TempDir>();
      ASSERT_TRUE(Spawn(r)) << "cannot start the child";
    }
    // Each child is killed a random time after it began to play.
    const int64_t giveUp = Now() + int64_t(60e9);
    for (size_t alive = batch.size(); alive > 0 && Now() < giveUp;) {
      for (Round& r : batch) {
        if (r.killedAt) continue;
        r.Drain();
        if (!r.killAt && !r.reports.empty()) r.killAt = r.reports.front().at + int64_t(delay(rng) * 1e9);
        if (r.killAt && Now() >= r.killAt) {
          r.killedAt = Now();
          kill(r.pid, SIGKILL);
          --alive;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    for (Round& r : batch) {
      if (!r.killedAt) {
        r.killedAt = Now();
        kill(r.pid, SIGKILL);
      }
      int status = 0;
      waitpid(r.pid, &status, 0);
      r.Drain();
      close(r.from);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "round " << r.number << ": the child ended by itself, status " << status;
      ASSERT_FALSE(r.reports.empty()) << "round " << r.number << ": the child never played";
      Check(r, figures);
    }
  }
  std::printf("store kill: %d kills survived, %lld frames checked; worst loss %.3f s (%.3f s with stalls)\n",
              figures.rounds, static_cast<long long>(figures.framesChecked), figures.worstLoss, figures.worstRawLoss);
  RecordProperty("kills", figures.rounds);
  RecordProperty("worstLossMs", int(figures.worstLoss * 1000));
}

}  // namespace
}  // namespace mf::test
