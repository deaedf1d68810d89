// Diamond prices of the six permanent base upgrades: entry i raises that upgrade from level
// i to level i + 1.
#pragma once

#include <vector>

#include "platform/core/ConfigAsset.h"

namespace mf {

class BaseUpgradeCostObj : public ConfigAsset {
 public:
  std::vector<int> incomeUpgradeCosts;        // diamonds
  std::vector<int> baseUnitUpgradeCosts;
  std::vector<int> clickPowerUpgradeCosts;
  std::vector<int> gemEnemyRateUpgradeCosts;
  std::vector<int> enemyRateUpUpgradeCosts;
  std::vector<int> eliteEnemyGemUpgradeCosts;
};

}  // namespace mf
