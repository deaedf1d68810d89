/*
 * Works out the wait between two spawns from a base wait and the rate at a stored upgrade level,
 * and checks at load that this wait stays usable. Rates and SpawnInterval both branch on
 * gemEnemies, one for the list and one for the level, so they must change together. The load rule
 * calls the same IntervalAt as play does.
 */
#include "game/core/SpawnSettingsObj.h"

#include <string>

#include "game/core/SaveManager.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

// Needs baseUpgradeValues to be set. The reference points into that asset, not to a copy.
const std::vector<float>& SpawnSettingsObj::Rates() const {
  return gemEnemies ? baseUpgradeValues->gemEnemyRateValues : baseUpgradeValues->enemyRateUpValues;
}

float SpawnSettingsObj::IntervalAt(float spawnInterval, const std::vector<float>& rates, int level) {
  // With 2 s and rates 0, 0.1, 0.25, level 2 cuts 0.5 s and leaves 1.5 s; level 9 is held to the
  // last rate and gives the same.
  const float r = rates.at(Numbers::ClampIndex(level, rates.size()));  // entry i is the effect at level i
  const float cut = spawnInterval * r;
  return spawnInterval - cut;
}

float SpawnSettingsObj::SpawnInterval() const {
  // Read from the store on each call, so a newly bought level counts from the next call on.
  const int level = gemEnemies ? SaveManager::GemEnemyRateLevel() : SaveManager::EnemyRateUpLevel();
  return IntervalAt(spawnInterval, Rates(), level);
}

}  // namespace mf

namespace {
constexpr float kMinInterval = 1.0f / 60;  // one frame, seconds
}  // namespace

using mf::SpawnSettingsObj;
MF_TYPE(SpawnSettingsObj, mf::ConfigAsset) {
  t.Field("enemies", &SpawnSettingsObj::enemies).NonEmpty();
  t.Field("spawnInterval", &SpawnSettingsObj::spawnInterval).Required();
  t.Field("baseUpgradeValues", &SpawnSettingsObj::baseUpgradeValues);
  t.Field("gemEnemies", &SpawnSettingsObj::gemEnemies);
  t.Check("enemies", "enemy templates, none absent", [](const SpawnSettingsObj& s) {
    for (const auto& e : s.enemies)
      if (!e) return false;
    return true;
  });
  // A spawner waits this long between spawns: at 0 or below it would never wait.
  t.Check("spawnInterval", "seconds above 0, at most 3600",
          [](const SpawnSettingsObj& s) { return mf::DataLimits::Interval(s.spawnInterval); });
  t.Check("baseUpgradeValues", "a BaseUpgradeValuesObj asset whose rate values (gemEnemyRateValues or "
                               "enemyRateUpValues, as gemEnemies says) are all below 1",
          [](const SpawnSettingsObj& s) {
            // Must come before Rates, which dereferences the asset.
            if (!s.baseUpgradeValues) return false;
            // A rate of 1 would cut the whole wait, 2 - 2 x 1 = 0. The negated comparison also
            // refuses NaN.
            for (float r : s.Rates())
              if (!(r < 1.0f)) return false;
            return true;
          });
  // A wait shorter than a frame spawns several enemies a frame, faster than any lane drains.
  t.Rule("spawnInterval", [](const SpawnSettingsObj& s) -> std::string {
    // An empty text means no complaint; the check above reports the absent asset.
    if (!s.baseUpgradeValues) return "";
    const std::vector<float>& rates = s.Rates();
    // For example, 0.1 s at rate 0.9 leaves 0.01 s, less than 1/60 s, and is refused.
    for (size_t level = 0; level < rates.size(); ++level)
      if (const float at = SpawnSettingsObj::IntervalAt(s.spawnInterval, rates, int(level)); !(at >= kMinInterval))
        return "an interval that stays at least one frame (1/60 s) at every rate level; at level " +
               std::to_string(level) + " it is " + mf::Numbers::ShortestFloatText(at) + " s";
    return "";
  });
  t.Property("SpawnInterval", [](const SpawnSettingsObj& s) { return s.SpawnInterval(); });
}
