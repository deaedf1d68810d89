// Headless level frames reached from the boot scene as a player would: an idle Level001 (the
// whole engine frame with the level's managers and interface and no input) and the busiest
// moment of the heaviest level. Goal: no heap allocation in a steady frame (allocs_per_frame 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "app/Session.h"
#include "bench/AllocationCounter.h"
#include "bench/LateLevel.h"
#include "platform/core/ObjectStorage.h"
#include "platform/core/World.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UISystem.h"

namespace {

constexpr int kWarmUpFrames = 240;  // boot, the level load and every first-frame step

// Starts a session on a throw-away data folder from the boot scene (after `seed` wrote its
// store, when given), runs `warmUp` frames and hands the session to `measure` once it plays
// `level`; otherwise the benchmark is skipped.
template <class Measure>
void InLevel(benchmark::State& state, const char* level, int warmUp, void (*seed)(mf::PreferenceStore&),
             Measure measure) {
  mf::bench::ThrowAwaySession run(seed);
  if (mf::bench::ReachLevel(state, run.session(), level, warmUp)) measure(run.session());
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
    state.counters["layouts_per_frame"] = double(ui->layoutPasses() - passesBefore) / double(frames.size());
    mf::bench::ReportBusyLevel(state, world, std::move(frames), "us");
  });
}
BENCHMARK(BM_BusyLevelFrame)->Iterations(kBusyFrames)->Unit(benchmark::kMicrosecond);

// The same battle played on for half an hour at scale 1 after its warm-up: `allocs` counts
// every heap allocation of the frame's thread over the whole run (the goal is 0), and
// `allocs_last_half` those of its second quarter-hour, where pools that still reach new peaks
// would show. `storage_growths` counts the steps the object storage took when a class ran
// out of readied blocks; `game_s_per_s` is game seconds played per wall second.
constexpr int kLongPlayFrames = 30 * 60 * 60;

void BM_LongPlayAllocations(benchmark::State& state) {
  InLevel(state, kBusiestLevel, kBusyWarmUpFrames, SeedLateLevel, [&state](mf::Session& session) {
    mf::World& world = session.engine().world();
    const double gameStart = world.time().time;
    const size_t growthsBefore = mf::ObjectStorage::Growths();
    uint64_t atHalf = 0;
    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    mf::bench::AllocationScope allocations;
    for (auto _ : state) {
      if (++frame == kLongPlayFrames / 2) atHalf = allocations.count();
      session.RunFrame();
    }
    const uint64_t total = allocations.count();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    mf::bench::ReportAllocations(state, allocations);
    state.counters["allocs"] = double(total);
    state.counters["allocs_last_half"] = double(total - atHalf);
    state.counters["game_s_per_s"] = (world.time().time - gameStart) / wall.count();
    // Steps the object storage took because a pool outgrew what it had readied.
    state.counters["storage_growths"] = double(mf::ObjectStorage::Growths() - growthsBefore);
    if (mf::LevelManager::instance && mf::LevelManager::instance->won) state.SkipWithError("the level was won mid-way");
  });
}
BENCHMARK(BM_LongPlayAllocations)->Iterations(kLongPlayFrames)->Unit(benchmark::kSecond);

}  // namespace

MF_BENCHMARK_MAIN()
