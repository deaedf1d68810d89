#include "game/core/BaseUpgradeValuesObj.h"

#include <cmath>

#include "platform/core/Reflect.h"

using mf::BaseUpgradeValuesObj;
MF_TYPE(BaseUpgradeValuesObj, mf::ConfigAsset) {
  t.Field("incomeValues", &BaseUpgradeValuesObj::incomeValues).NonEmpty();
  t.Field("baseUnitValues", &BaseUpgradeValuesObj::baseUnitValues).NonEmpty();
  t.Field("clockPowerValues", &BaseUpgradeValuesObj::clockPowerValues).NonEmpty();
  t.Field("gemEnemyRateValues", &BaseUpgradeValuesObj::gemEnemyRateValues).NonEmpty();
  t.Field("enemyRateUpValues", &BaseUpgradeValuesObj::enemyRateUpValues).NonEmpty();
  t.Field("eliteEnemyGemValues", &BaseUpgradeValuesObj::eliteEnemyGemValues).NonEmpty();
  // The speed-up sets the time scale to these: a negative one would freeze the game unasked.
  t.Check("clockPowerValues", "game speed multipliers of 0 or more", [](const BaseUpgradeValuesObj& v) {
    for (float x : v.clockPowerValues)
      if (!std::isfinite(x) || x < 0) return false;
    return true;
  });
}
