/*
 * Runs waves without end through two routines that start each other. CheckForSpawn waits until the
 * selected list and wave kind are present, then starts SpawnCo, which sends out waves and goes
 * back to CheckForSpawn when a wave start finds no kind. Each ends right after starting the other,
 * so they take turns and do not spawn side by side.
 */
#include "game/battle/EnemySpawnerV2.h"

#include "game/battle/EnemyMovement.h"
#include "game/battle/EnemySpawner.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/core/GameEvents.h"
#include "game/core/UpgradeCostObj.h"
#include "game/core/SaveManager.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

// With 3 lists, tier 5 gives index 2. The NonEmpty rule on allSpawnSettings matters here, as an
// empty vector has no valid index to clamp to.
size_t EnemySpawnerV2::TierIndex() const {
  return Numbers::ClampIndex(upgradeCostObj->TotalBaseUpgradeLevels(), allSpawnSettings.size());
}

SpawnSettingsObj* EnemySpawnerV2::WaveKind(size_t t) const {
  const SpawnSettingsList* list = allSpawnSettings.at(t).get();
  return list ? list->ForLevel(SaveManager::EnemyUpgradeLevel()) : nullptr;
}

void EnemySpawnerV2::Start() { StartRoutine("CheckForSpawn", CheckForSpawn()); }

Routine EnemySpawnerV2::CheckForSpawn() {
  size_t t = TierIndex();
  while (!allSpawnSettings[t]) {
    t = TierIndex();
    co_await WaitForNextFrame();
  }
  // The level is read before each wait and the entry it picks looked at after it, so a level
  // change shows one frame later, as with the tier above.
  const Ref<SpawnSettingsList> list = allSpawnSettings[t];
  auto kindIndex = [&list] {
    // Level 1 gives index 0; with 3 kinds, level 5 gives 4, clamped to 2.
    return Numbers::ClampIndex(Numbers::SaturatingSub(SaveManager::EnemyUpgradeLevel(), 1), list->spawnSettings.size());
  };
  size_t k = kindIndex();
  // Only the level is followed here: list keeps the tier chosen above, and a later tier shows once
  // SpawnCo reads TierIndex again.
  while (list && !list->spawnSettings.at(k)) {
    k = kindIndex();
    co_await WaitForNextFrame();
  }
  StartRoutine("SpawnCo", SpawnCo());
}

Routine EnemySpawnerV2::SpawnCo() {
  // The delay applies each time this routine starts, so also after a return from CheckForSpawn.
  // With no kind there is no interval to wait, and the loop below hands back at once.
  if (hasInitialDelay)
    if (const SpawnSettingsObj* first = WaveKind(TierIndex())) co_await WaitForSecondsRealtime(first->SpawnInterval());
  for (;;) {
    const size_t t = TierIndex();
    const SpawnSettingsObj* kind = WaveKind(t);
    if (!kind) {
      StartRoutine("CheckForSpawn", CheckForSpawn());
      co_return;
    }
    // The flag is false only in the sample with strongerEnemies off.
    GameEvents::onWaveList.Raise(allSpawnSettings[t]->assetName(),
                                   !(UpgradeCostObj::InUpgradeTierSample() && !strongerEnemies));
    if (kind->enemies.empty()) co_await WaitForNextFrame();  // nothing to spawn: try again next frame
    // kind is held across the waits, so a level change takes effect with the next wave.
    for (const Ref<Entity>& enemy : kind->enemies) {
      Entity& e = ObjectPoolManager::SpawnObject(*enemy, spawnPoint->transform().position(), enemy->transform().rotation());
      if (auto* movement = e.GetComponent<EnemyMovement>(); movement && enemyDestination)
        movement->MoveToDestination(*enemyDestination);
      co_await WaitForSeconds(kind->SpawnInterval());
    }
  }
}

}  // namespace mf

using mf::EnemySpawnerV2;
MF_TYPE(EnemySpawnerV2, mf::Component) {
  t.Field("upgradeCostObj", &EnemySpawnerV2::upgradeCostObj);
  t.Field("allSpawnSettings", &EnemySpawnerV2::allSpawnSettings).NonEmpty();
  t.Field("spawnPoint", &EnemySpawnerV2::spawnPoint);
  t.Field("enemyDestination", &EnemySpawnerV2::enemyDestination);
  t.Field("hasInitialDelay", &EnemySpawnerV2::hasInitialDelay);
  t.Field("strongerEnemies", &EnemySpawnerV2::strongerEnemies);
  t.Check("upgradeCostObj", "an UpgradeCostObj asset", [](const EnemySpawnerV2& s) { return bool(s.upgradeCostObj); });
  t.Check("spawnPoint", "an entity", [](const EnemySpawnerV2& s) { return bool(s.spawnPoint); });
  t.Check("allSpawnSettings", "wave kinds whose enemy templates each have an EnemyMovement",
          [](const EnemySpawnerV2& s) {
            for (const auto& list : s.allSpawnSettings)
              if (!mf::EnemySpawner::EnemiesWalk(list.get())) return false;
            return true;
          });
  t.Property("TierIndex", [](const EnemySpawnerV2& s) { return int(s.TierIndex()); });
}
