// Soaks: the level cycle (win, next level, claim the level reward) hundreds of times, and a
// long headless run, each reporting live entities, live engine objects and resident memory at
// the start and at the end. Both must stay flat: the same entities and objects at the same
// point of the cycle as after warming up, and resident memory within kRssSlackMiB of that.
// The program exits non-zero when a soak is not flat.
//   build/release/soak_bench [--benchmark_filter=LevelCycle]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Driver.h"
#include "app/Session.h"
#include "platform/core/Entity.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace {

using namespace mf;

constexpr double kRssSlackMiB = 2.0;  // allocator noise; a leak of a level per cycle is far more
bool g_notFlat = false;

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

void Report(benchmark::State& state, const char* what, const Figures& start, const Figures& warm,
            const Figures& end, size_t rounds) {
  const bool flat = warm.entities == end.entities && warm.objects == end.objects && end.rss - warm.rss <= kRssSlackMiB;
  if (!flat) {
    g_notFlat = true;
    state.SkipWithError("not flat");
  }
  state.counters["entities_start"] = double(start.entities);
  state.counters["entities_warm"] = double(warm.entities);
  state.counters["entities_end"] = double(end.entities);
  state.counters["objects_warm"] = double(warm.objects);
  state.counters["objects_end"] = double(end.objects);
  state.counters["rss_start_MiB"] = start.rss;
  state.counters["rss_warm_MiB"] = warm.rss;
  state.counters["rss_end_MiB"] = end.rss;
  std::fprintf(stderr,
               "soak %s: %zu rounds; entities %zu, warm %zu, end %zu; engine objects %zu, warm %zu, end %zu; "
               "resident %.1f MiB, warm %.1f, end %.1f; log lines %zu, warm %zu, end %zu: %s\n",
               what, rounds, start.entities, warm.entities, end.entities, start.objects, warm.objects, end.objects,
               start.rss, warm.rss, end.rss, start.logLines, warm.logLines, end.logLines, flat ? "flat" : "NOT FLAT");
}

// One cycle: the stage goal is reached, the win panel opens after its real-time delay, its
// button loads the next level, and the level reward panel that opens there is claimed.
bool Cycle(Session& s, Driver& d) {
  bool ok = false;
  d.Handle(R"({"op":"call","static":"SaveManager.AddGold"})", &ok);
  if (!ok || !FramesUntilActive(s, "WinCanvas/Content", 600)) return false;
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
    Figures start = Measure(*s), warm, end;
    // The levels come round every few cycles; figures are compared at the same level.
    size_t round = 0, rounds = 0;
    for (int i = 1; i <= cycles; ++i) {
      if (!Cycle(*s, d)) return state.SkipWithError(("cycle " + std::to_string(i) + " did not complete").c_str());
      if (s->engine().world().sceneName() != firstScene) continue;
      if (round == 0) round = size_t(i);
      ++rounds;
      (rounds == 1 ? warm : end) = Measure(*s);
    }
    if (rounds < 2) return state.SkipWithError("too few cycles to come back to the first level twice");
    Report(state, "level-cycle", start, warm, end, rounds);
    state.counters["cycles"] = double(cycles);
    state.counters["levels_per_round"] = double(round);
  }
}
BENCHMARK(BM_LevelCycleSoak)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SimSoak(benchmark::State& state) {
  const int64_t frames = state.range(0);
  for (auto _ : state) {
    SoakSession s;
    if (!s->Start()) return state.SkipWithError("the game does not start");
    for (int i = 0; i < 2; ++i) s->RunFrame();
    const Figures start = Measure(*s);
    for (int i = 0; i < 600; ++i) s->RunFrame();  // ten seconds of game to settle
    const Figures warm = Measure(*s);
    for (int64_t i = 0; i < frames; ++i) s->RunFrame();
    Report(state, "sim", start, warm, Measure(*s), 1);
    state.counters["frames"] = double(frames);
  }
}
// One hour of game at 60 frames a second.
BENCHMARK(BM_SimSoak)->Arg(216000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return g_notFlat ? 1 : 0;
}
