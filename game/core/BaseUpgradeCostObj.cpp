/*
 * Registers the six price lists by name and attaches two rules to each: the list has entries, and
 * every price is above 0. The lists are checked one by one, and their lengths are not compared
 * with each other.
 */
#include "game/core/BaseUpgradeCostObj.h"

#include <algorithm>

#include "platform/core/Reflect.h"

using mf::BaseUpgradeCostObj;
MF_TYPE(BaseUpgradeCostObj, mf::ConfigAsset) {
  // NonEmpty is needed beside the price checks below, because std::all_of is true for an empty
  // list.
  t.Field("incomeUpgradeCosts", &BaseUpgradeCostObj::incomeUpgradeCosts).NonEmpty();
  t.Field("baseUnitUpgradeCosts", &BaseUpgradeCostObj::baseUnitUpgradeCosts).NonEmpty();
  t.Field("clickPowerUpgradeCosts", &BaseUpgradeCostObj::clickPowerUpgradeCosts).NonEmpty();
  t.Field("gemEnemyRateUpgradeCosts", &BaseUpgradeCostObj::gemEnemyRateUpgradeCosts).NonEmpty();
  t.Field("enemyRateUpUpgradeCosts", &BaseUpgradeCostObj::enemyRateUpUpgradeCosts).NonEmpty();
  t.Field("eliteEnemyGemUpgradeCosts", &BaseUpgradeCostObj::eliteEnemyGemUpgradeCosts).NonEmpty();
  // A diamond price of 0 or below would make the upgrade free or pay the player.
  t.Check("incomeUpgradeCosts", "diamond prices above 0", [](const BaseUpgradeCostObj& c) {
    // One bad entry fails the whole list: 5, 0, 20 is refused because of the 0.
    return std::all_of(c.incomeUpgradeCosts.begin(), c.incomeUpgradeCosts.end(), [](int v) { return v > 0; });
  });
  // Each list has its own check under its own field name, so a failure points to the list that
  // caused it. A new price list needs both its NonEmpty field and a check like these.
  t.Check("baseUnitUpgradeCosts", "diamond prices above 0", [](const BaseUpgradeCostObj& c) {
    return std::all_of(c.baseUnitUpgradeCosts.begin(), c.baseUnitUpgradeCosts.end(), [](int v) { return v > 0; });
  });
  t.Check("clickPowerUpgradeCosts", "diamond prices above 0", [](const BaseUpgradeCostObj& c) {
    return std::all_of(c.clickPowerUpgradeCosts.begin(), c.clickPowerUpgradeCosts.end(), [](int v) { return v > 0; });
  });
  t.Check("gemEnemyRateUpgradeCosts", "diamond prices above 0", [](const BaseUpgradeCostObj& c) {
    return std::all_of(c.gemEnemyRateUpgradeCosts.begin(), c.gemEnemyRateUpgradeCosts.end(), [](int v) { return v > 0; });
  });
  t.Check("enemyRateUpUpgradeCosts", "diamond prices above 0", [](const BaseUpgradeCostObj& c) {
    return std::all_of(c.enemyRateUpUpgradeCosts.begin(), c.enemyRateUpUpgradeCosts.end(), [](int v) { return v > 0; });
  });
  t.Check("eliteEnemyGemUpgradeCosts", "diamond prices above 0", [](const BaseUpgradeCostObj& c) {
    return std::all_of(c.eliteEnemyGemUpgradeCosts.begin(), c.eliteEnemyGemUpgradeCosts.end(), [](int v) { return v > 0; });
  });
}
