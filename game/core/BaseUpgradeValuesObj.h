// Effects of the six permanent base upgrades: entry i is the effect at level i.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ConfigAsset.h"

namespace mf {

class BaseUpgradeValuesObj : public ConfigAsset {
 public:
  std::vector<int> incomeValues;            // gold multiplier
  std::vector<std::string> baseUnitValues;  // display text of the base unit
  std::vector<float> clockPowerValues;      // game speed multiplier
  std::vector<float> gemEnemyRateValues;    // fractions: 0.1 is 10 %
  std::vector<float> enemyRateUpValues;
  std::vector<float> eliteEnemyGemValues;
};

}  // namespace mf
