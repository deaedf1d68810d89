// Headless level frames reached from the boot scene as a player would: an idle Level001 (the
// whole engine frame with the level's managers and interface and no input) and the busiest
// moment of the heaviest level. Goal: no heap allocation in a steady frame (allocs_per_frame 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Session.h"
#include "bench/AllocationCounter.h"
#include "bench/LateLevel.h"
#include "game/battle/EnemyMovement.h"
#include "game/state/LevelManager.h"
#include "game/units/PlayerController.h"
#include "platform/core/World.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UISystem.h"

namespace {

constexpr int kWarmUpFrames = 240;  // boot, the level load and every first-frame step

// Starts a session on a throw-away data folder from the boot scene (after `seed` wrote its
// store, when given), runs `warmUp` frames and hands the session to `measure` once it plays
// `level`; otherwise the benchmark is skipped. The folder goes in every case.
template <class Measure>
void InLevel(benchmark::State& state, const char* level, int warmUp, void (*seed)(mf::PreferenceStore&),
             Measure measure) {
  char tmpl[] = "/tmp/mf-level-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  {
    mf::SessionOptions o;
    o.dataDir = dir;
    o.seed = 1;
    o.echoLog = false;
    mf::Session session(o);
    if (seed) seed(session.engine().store());
    if (!session.Start()) {
      state.SkipWithError("the boot scene did not load");
    } else {
      for (int i = 0; i < warmUp; ++i) session.RunFrame();
      if (session.engine().world().sceneName() != level)
        state.SkipWithError((std::string("the boot scene did not reach ") + level).c_str());
      else
        measure(session);
    }
  }
  std::filesystem::remove_all(dir);
}

void BM_IdleLevelFrame(benchmark::State& state) {
  InLevel(state, "Level001", kWarmUpFrames, nullptr, [&state](mf::Session& session) {
    mf::UISystem* ui = session.engine().Find<mf::UISystem>();
    const uint64_t passesBefore = ui->layoutPasses();
    const auto start = std::chrono::steady_clock::now();
    {
      mf::bench::AllocationScope allocations;
      for (auto _ : state) session.RunFrame();
      mf::bench::ReportAllocations(state, allocations);
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["us_per_frame"] = spent.count() / double(state.iterations());
    state.counters["layouts_per_frame"] = double(ui->layoutPasses() - passesBefore) / double(state.iterations());
  });
}
BENCHMARK(BM_IdleLevelFrame)->Unit(benchmark::kMicrosecond);

// The heaviest level at its busiest (bench/LateLevel.h). The store is seeded as a long play
// leaves it, the boot scene hands over to the level, and the warm-up lets the path fill and
// every pool (enemies, projectiles, pop-ups, effects, decals) reach the size the battle keeps. Then a fixed game
// minute of frames, each timed alone: mean and 99th percentile, and the heap allocations.
using mf::bench::kBusiestLevel;
using mf::bench::kBusyWarmUpFrames;
using mf::bench::SeedLateLevel;
constexpr int kBusyFrames = 60 * 60;

void BM_BusyLevelFrame(benchmark::State& state) {
  InLevel(state, kBusiestLevel, kBusyWarmUpFrames, SeedLateLevel, [&state](mf::Session& session) {
    mf::World& world = session.engine().world();
    mf::UISystem* ui = session.engine().Find<mf::UISystem>();
    const uint64_t passesBefore = ui->layoutPasses();
    std::vector<double> frames;
    frames.reserve(size_t(kBusyFrames));
    {
      mf::bench::AllocationScope allocations;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        session.RunFrame();
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      }
      mf::bench::ReportAllocations(state, allocations);
    }
    if (mf::LevelManager::instance && mf::LevelManager::instance->won) state.SkipWithError("the level was won mid-way");
    double sum = 0;
    for (double f : frames) sum += f;
    std::sort(frames.begin(), frames.end());
    state.counters["us_mean"] = sum / double(frames.size());
    state.counters["us_p99"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["layouts_per_frame"] = double(ui->layoutPasses() - passesBefore) / double(frames.size());
    state.counters["enemies"] = double(world.FindAll<mf::EnemyMovement>(false).size());
    state.counters["units"] = double(world.FindAll<mf::PlayerController>(false).size());
  });
}
BENCHMARK(BM_BusyLevelFrame)->Iterations(kBusyFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
