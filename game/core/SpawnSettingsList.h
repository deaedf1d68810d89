// The wave kinds of a spawner, by enemy upgrade level: entry i serves level i + 1.
#pragma once

#include <vector>

#include "game/core/SpawnSettingsObj.h"
#include "platform/core/ConfigAsset.h"
#include "platform/core/Ref.h"

namespace mf {

class SpawnSettingsList : public ConfigAsset {
 public:
  std::vector<Ref<SpawnSettingsObj>> spawnSettings;  // never empty; an entry may be absent (second generation waits)

  /// Entry Clamp(enemyUpgradeLevel − 1, 0, count − 1); may be absent.
  [[nodiscard]] SpawnSettingsObj* ForLevel(int enemyUpgradeLevel) const;
};

}  // namespace mf
