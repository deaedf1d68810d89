// First-generation spawner: sends the enemies of the wave kind chosen by the enemy upgrade
// level, one every spawn interval, from its spawn point to its destination (or along its
// waypoints), for ever. In the "UpgradeTier" sample it hands over to the second-generation
// spawner it names and never spawns itself.
#pragma once

#include <vector>

#include "game/core/SpawnSettingsList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class EnemySpawner : public Component {
 public:
  Ref<SpawnSettingsList> spawnSettings;      // the wave kinds by enemy upgrade level
  Ref<Entity> spawnPoint;                    // where enemies appear
  Ref<Entity> enemyDestination;              // where they walk
  bool hasInitialDelay = false;              // wait one interval before the first spawn
  bool hasMultipleDestination = false;       // walk multipleDestinations instead
  std::vector<Ref<Entity>> multipleDestinations;  // waypoints in order, the last the destination
  Ref<Entity> newSpawner;                    // holds the EnemySpawnerV2 to hand over to; may be unset

  void Start() override;

  /// Sends `enemy` walking as this spawner's settings say.
  void SendOff(Entity& enemy) const;

  /// Whether every enemy of every wave kind in `list` can walk (has an EnemyMovement).
  [[nodiscard]] static bool EnemiesWalk(const SpawnSettingsList* list);

 private:
  Routine SpawnCo();
  [[nodiscard]] SpawnSettingsObj& WaveKind() const;
};

}  // namespace mf
