// One wave kind: the enemies spawned one after another in list order, over and over, and the
// time between two spawns, shortened by the enemy rate (or gem-enemy rate) base upgrade.
#pragma once

#include <vector>

#include "game/core/BaseUpgradeValuesObj.h"
#include "platform/core/ConfigAsset.h"
#include "platform/core/Entity.h"
#include "platform/core/Ref.h"

namespace mf {

class SpawnSettingsObj : public ConfigAsset {
 public:
  std::vector<Ref<Entity>> enemies;          // enemy templates, never empty
  float spawnInterval = 1.0f;                // seconds of scaled time before the base upgrades
  Ref<BaseUpgradeValuesObj> baseUpgradeValues;  // the rate lists
  bool gemEnemies = false;                   // follows the gem-enemy rate instead

  /// spawnInterval − spawnInterval × r (32-bit float), r the rate at the stored level.
  [[nodiscard]] float SpawnInterval() const;
  /// The same for a rate level and rate list, without the store.
  [[nodiscard]] static float IntervalAt(float spawnInterval, const std::vector<float>& rates, int level);
  /// The rate list this wave kind follows.
  [[nodiscard]] const std::vector<float>& Rates() const;
};

}  // namespace mf
