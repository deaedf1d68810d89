#include "game/core/SpawnSettingsObj.h"

#include "game/core/SaveManager.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

const std::vector<float>& SpawnSettingsObj::Rates() const {
  return gemEnemies ? baseUpgradeValues->gemEnemyRateValues : baseUpgradeValues->enemyRateUpValues;
}

float SpawnSettingsObj::IntervalAt(float spawnInterval, const std::vector<float>& rates, int level) {
  const float r = rates.at(Numbers::ClampIndex(level, rates.size()));  // entry i is the effect at level i
  const float cut = spawnInterval * r;
  return spawnInterval - cut;
}

float SpawnSettingsObj::SpawnInterval() const {
  const int level = gemEnemies ? SaveManager::GemEnemyRateLevel() : SaveManager::EnemyRateUpLevel();
  return IntervalAt(spawnInterval, Rates(), level);
}

}  // namespace mf

using mf::SpawnSettingsObj;
MF_TYPE(SpawnSettingsObj, mf::ConfigAsset) {
  t.Field("enemies", &SpawnSettingsObj::enemies).NonEmpty();
  t.Field("spawnInterval", &SpawnSettingsObj::spawnInterval);
  t.Field("baseUpgradeValues", &SpawnSettingsObj::baseUpgradeValues);
  t.Field("gemEnemies", &SpawnSettingsObj::gemEnemies);
  t.Check("enemies", "enemy templates, none absent", [](const SpawnSettingsObj& s) {
    for (const auto& e : s.enemies)
      if (!e) return false;
    return true;
  });
  // A spawner waits this long between spawns: at 0 or below it would never wait.
  t.Check("spawnInterval", "seconds above 0", [](const SpawnSettingsObj& s) { return s.spawnInterval > 0; });
  t.Check("baseUpgradeValues", "a BaseUpgradeValuesObj asset whose rate values (gemEnemyRateValues or "
                               "enemyRateUpValues, as gemEnemies says) are all below 1",
          [](const SpawnSettingsObj& s) {
            if (!s.baseUpgradeValues) return false;
            for (float r : s.Rates())
              if (!(r < 1.0f)) return false;
            return true;
          });
  t.Property("SpawnInterval", [](const SpawnSettingsObj& s) { return s.SpawnInterval(); });
}
