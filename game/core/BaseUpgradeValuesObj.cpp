#include "game/core/BaseUpgradeValuesObj.h"

#include <cmath>

#include "platform/core/DataLimits.h"
#include "platform/core/Reflect.h"

using mf::BaseUpgradeValuesObj;
MF_TYPE(BaseUpgradeValuesObj, mf::ConfigAsset) {
  t.Field("incomeValues", &BaseUpgradeValuesObj::incomeValues).NonEmpty();
  t.Field("baseUnitValues", &BaseUpgradeValuesObj::baseUnitValues).NonEmpty();
  t.Field("clockPowerValues", &BaseUpgradeValuesObj::clockPowerValues).NonEmpty();
  t.Field("gemEnemyRateValues", &BaseUpgradeValuesObj::gemEnemyRateValues).NonEmpty();
  t.Field("enemyRateUpValues", &BaseUpgradeValuesObj::enemyRateUpValues).NonEmpty();
  t.Field("eliteEnemyGemValues", &BaseUpgradeValuesObj::eliteEnemyGemValues).NonEmpty();
  // The speed-up sets the time scale to these: at 0 the game clock would stand still, and the
  // engine holds any scale to at most 100.
  t.Check("clockPowerValues", "game speed multipliers above 0, at most 100", [](const BaseUpgradeValuesObj& v) {
    for (float x : v.clockPowerValues)
      if (!mf::DataLimits::TimeScale(x)) return false;
    return true;
  });
}
