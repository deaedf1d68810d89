// The heaviest level at its busiest, as a long play leaves the store: Level010 with its last
// wave kind (the enemy upgrade bought to the end of its list), every slot holding a warrior of
// the top kinds, all throwing, and the interface with its panels and texts. Shared by the
// headless and the window benchmarks so both measure the same battle, with the same set-up
// and the same figures.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "game/battle/EnemyMovement.h"
#include "game/state/LevelManager.h"
#include "game/units/PlayerController.h"
#include "platform/core/World.h"
#include "platform/store/PreferenceStore.h"

namespace mf::bench {

inline constexpr const char* kBusiestLevel = "Level010";
inline constexpr int kLastWaveKind = 6;  // enemy upgrade level of the level's last wave kind
inline constexpr int kTopRate = 6;       // the enemy and gem rates bought to the end
inline constexpr int kSlots = 10;
inline constexpr int kUnitKinds[kSlots] = {7, 6, 6, 5, 5, 5, 5, 4, 4, 4};  // a board late in the level
inline constexpr int kBusyWarmUpFrames = 3 * 60 * 60;  // three game minutes: the path fills, the pools settle

inline void SeedLateLevel(PreferenceStore& store) {
  store.SetString("LevelToLoad", kBusiestLevel);
  store.SetInt("CurrentLevel", 10);
  store.SetInt("EnemyUpgradeLevel", kLastWaveKind);
  store.SetInt("EnemyRateUpLevel", kTopRate);
  store.SetInt("GemEnemyRateLevel", kTopRate);
  store.SetInt("PlayerUpgradeLevel", 30);
  store.SetInt("GoldResetDone", 1);
  store.SetInt("Gold", 1000);
  store.SetInt("MergeTutDone", 1);
  store.SetInt("SpeedUpTutShowed", 1);
  store.SetInt("UpgradeTutShowed", 1);
  for (int i = 0; i < kSlots; ++i) store.SetInt("SavedUnitSpot" + std::to_string(i), kUnitKinds[i]);
  for (int id = 1; id <= 8; ++id) store.SetInt("UnitUnlocked" + std::to_string(id), 1);
}

/// A session (seed 1, no echo) on a data folder of its own, its store written by `seed` when
/// given; the folder goes with it.
class ThrowAwaySession {
 public:
  explicit ThrowAwaySession(void (*seed)(PreferenceStore&) = nullptr) {
    char tmpl[] = "/tmp/mf-bench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    dir_ = made ? made : "";
    SessionOptions o;
    o.dataDir = dir_;
    o.seed = 1;
    o.echoLog = false;
    session_ = std::make_unique<Session>(o);
    if (seed) seed(session_->engine().store());
  }
  ~ThrowAwaySession() {
    session_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  ThrowAwaySession(const ThrowAwaySession&) = delete;
  ThrowAwaySession& operator=(const ThrowAwaySession&) = delete;

  [[nodiscard]] Session& session() { return *session_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Session> session_;
};

/// Starts `session` from the boot scene and runs `warmUp` frames; false, with the benchmark
/// skipped, unless it then plays `level`.
inline bool ReachLevel(benchmark::State& state, Session& session, const char* level, int warmUp) {
  if (!session.Start()) {
    state.SkipWithError("the boot scene did not load");
    return false;
  }
  for (int i = 0; i < warmUp; ++i) session.RunFrame();
  if (session.engine().world().sceneName() == level) return true;
  state.SkipWithError((std::string("the boot scene did not reach ") + level).c_str());
  return false;
}

/// The figures of a busy-level run: the mean and 99th percentile of `frames` (each frame's
/// time in `unit`, as `<unit>_mean` and `<unit>_p99`) and the enemies and units on the board;
/// the benchmark is marked failed if the level was won while it ran.
inline void ReportBusyLevel(benchmark::State& state, World& world, std::vector<double> frames, const std::string& unit) {
  if (LevelManager::instance && LevelManager::instance->won) state.SkipWithError("the level was won mid-way");
  if (frames.empty()) return;
  double sum = 0;
  for (double f : frames) sum += f;
  std::sort(frames.begin(), frames.end());
  state.counters[unit + "_mean"] = sum / double(frames.size());
  state.counters[unit + "_p99"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  state.counters["enemies"] = double(world.FindAll<EnemyMovement>(false).size());
  state.counters["units"] = double(world.FindAll<PlayerController>(false).size());
}

}  // namespace mf::bench
