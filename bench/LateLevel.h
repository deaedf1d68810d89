// The heaviest level at its busiest, as a long play leaves the store: Level010 with its last
// wave kind (the enemy upgrade bought to the end of its list), every slot holding a warrior of
// the top kinds, all throwing, and the interface with its panels and texts. Shared by the
// headless and the window benchmarks so both measure the same battle.
#pragma once

#include <string>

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

}  // namespace mf::bench
