#include "game/core/BaseUpgradeCostObj.h"

#include "platform/core/Reflect.h"

using mf::BaseUpgradeCostObj;
MF_TYPE(BaseUpgradeCostObj, mf::ConfigAsset) {
  t.Field("incomeUpgradeCosts", &BaseUpgradeCostObj::incomeUpgradeCosts).NonEmpty();
  t.Field("baseUnitUpgradeCosts", &BaseUpgradeCostObj::baseUnitUpgradeCosts).NonEmpty();
  t.Field("clickPowerUpgradeCosts", &BaseUpgradeCostObj::clickPowerUpgradeCosts).NonEmpty();
  t.Field("gemEnemyRateUpgradeCosts", &BaseUpgradeCostObj::gemEnemyRateUpgradeCosts).NonEmpty();
  t.Field("enemyRateUpUpgradeCosts", &BaseUpgradeCostObj::enemyRateUpUpgradeCosts).NonEmpty();
  t.Field("eliteEnemyGemUpgradeCosts", &BaseUpgradeCostObj::eliteEnemyGemUpgradeCosts).NonEmpty();
}
