// Second-generation spawner: the upgrade tier first picks a list of wave kinds, the enemy
// upgrade level then the wave kind; both are read afresh at every wave start. An absent
// entry makes it wait, a frame at a time, until the tier or level points at a present one.
#pragma once

#include <vector>

#include "game/core/SpawnSettingsList.h"
#include "game/core/UpgradeCostObj.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class EnemySpawnerV2 : public Component {
 public:
  Ref<UpgradeCostObj> upgradeCostObj;                 // the upgrade tier
  std::vector<Ref<SpawnSettingsList>> allSpawnSettings;  // entry t: the wave kinds of tier t
  Ref<Entity> spawnPoint;
  Ref<Entity> enemyDestination;
  bool hasInitialDelay = false;  // a first wait of one interval, in real time
  bool strongerEnemies = true;   // which debug label it writes

  void Start() override;

  /// Clamp(tier, 0, count − 1) of allSpawnSettings.
  [[nodiscard]] size_t TierIndex() const;
  /// The wave kind for tier entry `t` at the stored enemy level, or null when absent.
  [[nodiscard]] SpawnSettingsObj* WaveKind(size_t t) const;

 private:
  Routine CheckForSpawn();
  Routine SpawnCo();
};

}  // namespace mf
