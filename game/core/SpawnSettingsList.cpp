/*
 * Maps a 1-based level to its wave kind: with three entries, level 1 reads entry 0 and level 5
 * stays on entry 2.
 */
#include "game/core/SpawnSettingsList.h"

#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

SpawnSettingsObj* SpawnSettingsList::ForLevel(int enemyUpgradeLevel) const {
  return spawnSettings.at(Numbers::ClampIndex(Numbers::SaturatingSub(enemyUpgradeLevel, 1), spawnSettings.size())).get();
}

}  // namespace mf

using mf::SpawnSettingsList;
MF_TYPE(SpawnSettingsList, mf::ConfigAsset) { t.Field("spawnSettings", &SpawnSettingsList::spawnSettings).NonEmpty(); }
