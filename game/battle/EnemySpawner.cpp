/*
 * Feeds pooled enemies into the battle one at a time and sets them walking. Start either activates
 * another spawner's entity or starts the SpawnCo routine, which asks WaveKind for a wave, takes
 * its templates in turn and hands each spawned enemy to SendOff. The checks registered at the
 * bottom cover things the routine dereferences without testing, such as the spawn point and the
 * wave kinds.
 */
#include "game/battle/EnemySpawner.h"

#include "game/battle/EnemyMovement.h"
#include "game/battle/EnemySpawnerV2.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/core/GameEvents.h"
#include "game/core/UpgradeCostObj.h"
#include "game/core/SaveManager.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {

SpawnSettingsObj& EnemySpawner::WaveKind() const { return *spawnSettings->ForLevel(SaveManager::EnemyUpgradeLevel()); }

void EnemySpawner::Start() {
  if (UpgradeCostObj::InUpgradeTierSample() && newSpawner) {
    newSpawner->SetActive(true);
    auto* next = newSpawner->GetComponent<EnemySpawnerV2>();
    if (!next) {
      world().log().Error("EnemySpawner on '" + entity().Path() + "': newSpawner '" + newSpawner->Path() +
                          "' has no EnemySpawnerV2; nothing spawns here");
      return;
    }
    // A destination already set on the other spawner wins. Filling it in after activation is
    // enough, since EnemySpawnerV2 reads the field again for each enemy it spawns.
    if (!next->enemyDestination) next->enemyDestination = enemyDestination;
    return;
  }
  StartRoutine("SpawnCo", SpawnCo());
}

void EnemySpawner::SendOff(Entity& enemy) const {
  auto* movement = enemy.GetComponent<EnemyMovement>();
  if (!movement) return;
  // Without waypoints the single destination is the only way to go.
  if (hasMultipleDestination && !multipleDestinations.empty()) movement->MoveToDestination(multipleDestinations);
  else if (enemyDestination) movement->MoveToDestination(*enemyDestination);
}

// Absent lists, kinds and templates pass, because this tests only for the component.
// EnemySpawnerV2 shares it and may hold absent lists, which it waits out.
bool EnemySpawner::EnemiesWalk(const SpawnSettingsList* list) {
  if (!list) return true;
  for (const auto& kind : list->spawnSettings)
    if (kind)
      for (const auto& e : kind->enemies)
        if (e && !e->GetComponent<EnemyMovement>()) return false;
  return true;
}

Routine EnemySpawner::SpawnCo() {
  if (hasInitialDelay) co_await WaitForSeconds(WaveKind().SpawnInterval());
  SpawnSettingsObj* kind = &WaveKind();
  size_t i = 0;
  for (;;) {
    // With 3 enemies i goes 0, 1, 2, then 3, and only then is the level read again, so a level
    // change leaves the wave under way as it is. The wait on an empty kind keeps this loop from
    // spinning without yielding.
    while (i >= kind->enemies.size()) {
      kind = &WaveKind();
      i = 0;
      if (kind->enemies.empty()) co_await WaitForNextFrame();  // nothing to spawn: try again next frame
    }
    const Entity& enemy = *kind->enemies[i];
    Entity& e = ObjectPoolManager::SpawnObject(enemy, spawnPoint->transform().position(), enemy.transform().rotation());
    // Raised for each enemy here, not once per wave as in EnemySpawnerV2.
    GameEvents::onWaveList.Raise(spawnSettings->assetName(), false);
    SendOff(e);
    co_await WaitForSeconds(kind->SpawnInterval());
    ++i;
  }
}

}  // namespace mf

using mf::EnemySpawner;
MF_TYPE(EnemySpawner, mf::Component) {
  t.Field("spawnSettings", &EnemySpawner::spawnSettings);
  t.Field("spawnPoint", &EnemySpawner::spawnPoint);
  t.Field("enemyDestination", &EnemySpawner::enemyDestination);
  t.Field("hasInitialDelay", &EnemySpawner::hasInitialDelay);
  t.Field("hasMultipleDestination", &EnemySpawner::hasMultipleDestination);
  t.Field("multipleDestinations", &EnemySpawner::multipleDestinations);
  t.Field("newSpawner", &EnemySpawner::newSpawner);
  // The first generation reads its wave kinds unguarded.
  t.Check("spawnSettings", "a SpawnSettingsList asset whose entries are all present", [](const EnemySpawner& s) {
    if (!s.spawnSettings) return false;
    for (const auto& k : s.spawnSettings->spawnSettings)
      if (!k) return false;
    return true;
  });
  t.Check("spawnPoint", "an entity", [](const EnemySpawner& s) { return bool(s.spawnPoint); });
  t.Check("spawnSettings", "wave kinds whose enemy templates each have an EnemyMovement",
          [](const EnemySpawner& s) { return EnemySpawner::EnemiesWalk(s.spawnSettings.get()); });
  t.Check("enemyDestination", "an entity (or waypoints with hasMultipleDestination)", [](const EnemySpawner& s) {
    return s.enemyDestination || (s.hasMultipleDestination && !s.multipleDestinations.empty());
  });
  // Stricter than the walk itself, which skips an absent waypoint unless it is the last. It
  // applies even with hasMultipleDestination off.
  t.Check("multipleDestinations", "entities, none absent", [](const EnemySpawner& s) {
    for (const auto& w : s.multipleDestinations)
      if (!w) return false;
    return true;
  });
}
