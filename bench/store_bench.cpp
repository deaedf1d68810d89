// Preference store costs on the main thread: the per-frame slot saving (99 int writes to
// existing keys plus one Tick at 60 frames per second of real time, so the periodic commit
// lands every 15th frame and is averaged in; goal <= 5 us per frame), and one commit of 99
// changed keys on its own (written and waited for).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"

namespace {

constexpr int kSlots = 99;

class TempStore {
 public:
  TempStore() {
    char name[] = "/tmp/mf_store_bench_XXXXXX";
    dir_ = mkdtemp(name);
    store_.Open(dir_ / "prefs.db");
    for (int i = 0; i < kSlots; ++i) keys_.push_back("SavedUnitSpot" + std::to_string(i));
    for (const auto& k : keys_) store_.SetInt(k, -1);
    store_.Commit();
  }
  ~TempStore() {
    store_.Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  mf::PreferenceStore& store() { return store_; }
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  std::filesystem::path dir_;
  mf::Log log_;
  mf::PreferenceStore store_{log_};
  std::vector<std::string> keys_;
};

// Every slot changes every frame: the worst case, each commit copies all 99 rows. Frames run
// back to back here, far faster than 60 per second, so before each commit frame the untimed
// part waits for the previous commit's write, as 16 ms of a real frame would; the commit
// frame itself then pays for handing the rows over.
void BM_FrameOf99WritesAndTick(benchmark::State& state) {
  TempStore t;
  auto& store = t.store();
  int frame = 0;
  int commits = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kSlots; ++i) store.SetInt(t.keys()[i], frame + i);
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
  TempStore t;
  auto& store = t.store();
  double clock = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < kSlots; ++i) store.SetInt(t.keys()[i], -1);
    clock += 1.0 / 60.0;
    store.Tick(clock);
  }
}
BENCHMARK(BM_FrameOf99UnchangedWritesAndTick);

void BM_CommitOf99DirtyKeys(benchmark::State& state) {
  TempStore t;
  auto& store = t.store();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int i = 0; i < kSlots; ++i) store.SetInt(t.keys()[i], round + i);
    state.ResumeTiming();
    store.Commit();
  }
}
BENCHMARK(BM_CommitOf99DirtyKeys);

// A full reset: 999 "UnitUnlocked" keys written and committed at once.
void BM_ResetOf999KeysAndCommit(benchmark::State& state) {
  TempStore t;
  auto& store = t.store();
  std::vector<std::string> keys;
  for (int i = 0; i < 999; ++i) keys.push_back("UnitUnlocked" + std::to_string(i));
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (const auto& k : keys) store.SetInt(k, round & 1);
    store.Commit();
  }
}
BENCHMARK(BM_ResetOf999KeysAndCommit);

}  // namespace

BENCHMARK_MAIN();
