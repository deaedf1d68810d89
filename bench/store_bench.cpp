// Preference store costs on the main thread, through the game's own gateway (SaveManager):
// the per-frame slot saving (99 SetSavedUnitSpot writes to existing keys plus one store Tick
// at 60 frames per second of real time, so the periodic commit lands every 15th frame and is
// averaged in; goal <= 5 us per frame), and one commit of 99 changed keys on its own.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchMain.h"
#include "game/core/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace {

using mf::SaveManager;
constexpr int kSlots = 99;

// An engine on a temp data folder whose 99 slot keys are stored and committed.
class TempGame {
 public:
  TempGame() {
    char name[] = "/tmp/mf_store_bench_XXXXXX";
    dir_ = mkdtemp(name);
    mf::EngineConfig cfg;
    cfg.dataDir = dir_;
    cfg.seed = 1;
    engine_ = std::make_unique<mf::Engine>(cfg);
    for (int i = 0; i < kSlots; ++i) SaveManager::SetSavedUnitSpot(i, -1);
    store().Commit();
  }
  ~TempGame() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  mf::PreferenceStore& store() { return engine_->store(); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<mf::Engine> engine_;
};

// Every slot changes every frame: the worst case, each commit copies all 99 rows. Frames run
// back to back here, far faster than 60 per second, so before each commit frame the untimed
// part waits for the previous commit's write, as 16 ms of a real frame would; the commit
// frame itself then pays for handing the rows over.
void BM_FrameOf99WritesAndTick(benchmark::State& state) {
  TempGame g;
  auto& store = g.store();
  int frame = 0;
  int commits = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kSlots; ++i) SaveManager::SetSavedUnitSpot(i, frame + i);
    const double clock = frame / 60.0;  // seconds of real time; exact at every 15th frame
    if (frame % 15 != 0) {
      store.Tick(clock);
      continue;
    }
    state.PauseTiming();
    store.WaitForWrites();
    state.ResumeTiming();
    store.Tick(clock);
    state.PauseTiming();
    store.WaitForWrites();
    commits += store.PendingChanges() == 0;  // this frame's rows are in the file
    state.ResumeTiming();
  }
  state.counters["frames_per_commit"] = double(frame) / double(commits > 0 ? commits : 1);
}
BENCHMARK(BM_FrameOf99WritesAndTick);

// The game's usual frame: the slots are written again with the values they already hold.
void BM_FrameOf99UnchangedWritesAndTick(benchmark::State& state) {
  TempGame g;
  auto& store = g.store();
  double clock = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < kSlots; ++i) SaveManager::SetSavedUnitSpot(i, -1);
    clock += 1.0 / 60.0;
    store.Tick(clock);
  }
}
BENCHMARK(BM_FrameOf99UnchangedWritesAndTick);

void BM_CommitOf99DirtyKeys(benchmark::State& state) {
  TempGame g;
  auto& store = g.store();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int i = 0; i < kSlots; ++i) SaveManager::SetSavedUnitSpot(i, round + i);
    state.ResumeTiming();
    store.Commit();
  }
}
BENCHMARK(BM_CommitOf99DirtyKeys);

// A full unlock reset: the 999 "UnitUnlocked" keys written and committed at once.
void BM_ResetOf999KeysAndCommit(benchmark::State& state) {
  TempGame g;
  auto& store = g.store();
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int id = 0; id < SaveManager::kResetUnlockCount; ++id) SaveManager::SetUnitUnlocked(id, round & 1);
    store.Commit();
  }
}
BENCHMARK(BM_ResetOf999KeysAndCommit);

}  // namespace

MF_BENCHMARK_MAIN()
