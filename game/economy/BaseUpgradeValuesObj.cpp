/*
 * Registers the six effect lists, each required to be non-empty: the panel and SpeedUpCanvas clamp
 * the level into a list, which needs at least one entry to land on.
 */
#include "game/economy/BaseUpgradeValuesObj.h"

#include "platform/core/Reflect.h"

using mf::BaseUpgradeValuesObj;
MF_TYPE(BaseUpgradeValuesObj, mf::ConfigAsset) {
  t.Field("incomeValues", &BaseUpgradeValuesObj::incomeValues).NonEmpty();
  t.Field("baseUnitValues", &BaseUpgradeValuesObj::baseUnitValues).NonEmpty();
  t.Field("clockPowerValues", &BaseUpgradeValuesObj::clockPowerValues).NonEmpty();
  t.Field("gemEnemyRateValues", &BaseUpgradeValuesObj::gemEnemyRateValues).NonEmpty();
  t.Field("enemyRateUpValues", &BaseUpgradeValuesObj::enemyRateUpValues).NonEmpty();
  t.Field("eliteEnemyGemValues", &BaseUpgradeValuesObj::eliteEnemyGemValues).NonEmpty();
}
