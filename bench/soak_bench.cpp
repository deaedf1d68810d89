// Soaks: the level cycle (win, next level, claim the level reward) hundreds of times, and a
// long headless run, each reporting live entities, live engine objects and resident memory at
// the start, half-way and at the end. Both must stay flat over the second half, when whatever
// fills up once (caches, the log's kept lines) is full: the same entities and objects at the
// same point of the cycle, and resident memory within kRssSlackMiB. A leak grows in every half.
// The program exits non-zero when a soak is not flat.
//   build/release/soak_bench [--benchmark_filter=LevelCycle]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchMain.h"
#include "app/Driver.h"
#include "app/Session.h"
#include "game/state/LevelManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace {

using namespace mf;

constexpr double kRssSlackMiB = 0.5;  // allocator noise; 600 cycles of a leaked line each would be more

double RssMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

size_t LiveEntities(const World& world) {
  size_t n = 0;
  auto walk = [&](auto&& self, const Entity& e) -> void {
    ++n;
    for (const Entity* c : e.children()) self(self, *c);
  };
  for (const Entity* r : world.roots()) walk(walk, *r);
  return n;
}

struct Figures {
  size_t entities = 0, objects = 0, logLines = 0;
  double rss = 0;
};

Figures Measure(Session& s) {
  return {LiveEntities(s.engine().world()), Object::LiveCount(), s.engine().log().Lines().size(), RssMiB()};
}

// A headless session on a fresh data folder, removed afterwards.
class SoakSession {
 public:
  SoakSession() {
    char tmpl[] = "/tmp/mf-soak-XXXXXX";
    SessionOptions o;
    o.dataDir = mkdtemp(tmpl);
    o.seed = 3;
    o.echoLog = false;
    dir_ = o.dataDir;
    session_ = std::make_unique<Session>(o);
  }
  ~SoakSession() {
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Session& operator*() { return *session_; }
  Session* operator->() { return session_.get(); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Session> session_;
};

bool ActiveAt(Session& s, const char* path) {
  Entity* e = s.engine().world().Find(path);
  return e && e->activeInHierarchy();
}

// Runs frames until `path` is active; false after `limit` frames.
bool FramesUntilActive(Session& s, const char* path, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (ActiveAt(s, path)) return true;
    s.RunFrame();
  }
  return ActiveAt(s, path);
}

void Report(benchmark::State& state, const char* what, const Figures& start, const Figures& half,
            const Figures& end, size_t rounds) {
  const bool flat = half.entities == end.entities && half.objects == end.objects && end.rss - half.rss <= kRssSlackMiB;
  if (!flat) {  // the counters of a failed run are not shown: the figures go with the error
    char why[160];
    std::snprintf(why, sizeof why, "not flat: entities %zu -> %zu, objects %zu -> %zu, resident %.1f -> %.1f MiB",
                  size_t(half.entities), size_t(end.entities), size_t(half.objects), size_t(end.objects), half.rss,
                  end.rss);
    state.SkipWithError(why);
  }
  state.counters["entities_start"] = double(start.entities);
  state.counters["entities_half"] = double(half.entities);
  state.counters["entities_end"] = double(end.entities);
  state.counters["objects_half"] = double(half.objects);
  state.counters["objects_end"] = double(end.objects);
  state.counters["rss_start_MiB"] = start.rss;
  state.counters["rss_half_MiB"] = half.rss;
  state.counters["rss_end_MiB"] = end.rss;
  std::fprintf(stderr,
               "soak %s: %zu rounds; entities %zu, half-way %zu, end %zu; engine objects %zu, half-way %zu, end %zu; "
               "resident %.2f MiB, half-way %.2f, end %.2f; log lines kept %zu, half-way %zu, end %zu: %s\n",
               what, rounds, start.entities, half.entities, end.entities, start.objects, half.objects, end.objects,
               start.rss, half.rss, end.rss, start.logLines, half.logLines, end.logLines, flat ? "flat" : "NOT FLAT");
}

// One cycle: the stage goal is reached, the win panel opens after its real-time delay, its
// button loads the next level, and the level reward panel that opens there is claimed.
constexpr int kMaxGoldSteps = 1000;  // far beyond any stage goal the data sets

bool Cycle(Session& s, Driver& d) {
  bool ok = false;
  // Gold comes in the game's own steps until the stage goal is met, whatever the level's goal.
  for (int steps = 0; !(LevelManager::instance && LevelManager::instance->won); ++steps) {
    if (steps == kMaxGoldSteps) return false;
    d.Handle(R"({"op":"call","static":"SaveManager.AddGold"})", &ok);
    if (!ok) return false;
    s.RunFrame();
  }
  if (!FramesUntilActive(s, "WinCanvas/Content", 600)) return false;
  const std::string from = s.engine().world().sceneName();
  d.Handle(R"({"op":"tap","path":"WinCanvas/Content/Panel/NextButton"})", &ok);
  if (!ok) return false;
  s.RunFrame();
  if (s.engine().world().sceneName() == from || !FramesUntilActive(s, "RewardCanvas/Content", 120)) return false;
  d.Handle(R"({"op":"tap","path":"RewardCanvas/Content/Panel/ClaimButton"})", &ok);
  return ok && !ActiveAt(s, "RewardCanvas/Content");
}

void BM_LevelCycleSoak(benchmark::State& state) {
  const int cycles = int(state.range(0));
  for (auto _ : state) {
    SoakSession s;
    if (!s->Start()) return state.SkipWithError("the game does not start");
    Driver d(s->engine(), s->HeadlessHooks());
    for (int i = 0; i < 2; ++i) s->RunFrame();  // the boot has loaded the first level
    const std::string firstScene = s->engine().world().sceneName();
    const Figures start = Measure(*s);
    Figures half, end;
    // The levels come round every few cycles; figures are taken at the first level.
    size_t levels = 0, rounds = 0;
    for (int i = 1; i <= cycles; ++i) {
      if (!Cycle(*s, d)) return state.SkipWithError(("cycle " + std::to_string(i) + " did not complete").c_str());
      if (s->engine().world().sceneName() != firstScene) continue;
      if (levels == 0) levels = size_t(i);
      ++rounds;
      (i <= cycles / 2 ? half : end) = Measure(*s);
    }
    if (levels == 0 || int(levels) > cycles / 2) return state.SkipWithError("too few cycles to come round twice");
    Report(state, "level-cycle", start, half, end, rounds);
    state.counters["cycles"] = double(cycles);
    state.counters["levels"] = double(levels);
  }
}
BENCHMARK(BM_LevelCycleSoak)->Arg(600)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SimSoak(benchmark::State& state) {
  const int64_t frames = state.range(0);
  for (auto _ : state) {
    SoakSession s;
    if (!s->Start()) return state.SkipWithError("the game does not start");
    for (int i = 0; i < 2; ++i) s->RunFrame();
    const Figures start = Measure(*s);
    for (int64_t i = 0; i < frames / 2; ++i) s->RunFrame();
    const Figures half = Measure(*s);
    for (int64_t i = frames / 2; i < frames; ++i) s->RunFrame();
    Report(state, "sim", start, half, Measure(*s), 1);
    state.counters["frames"] = double(frames);
  }
}
// A day of game at 60 frames a second.
BENCHMARK(BM_SimSoak)->Arg(24 * 216000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

MF_BENCHMARK_MAIN()
