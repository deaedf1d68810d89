// Prices of the three gold upgrades: a base price from a per-level list times a multiplier
// picked by the upgrade tier plus that upgrade's deficit. The tier condenses the six
// permanent base upgrades into one integer. Everything is computed afresh from the store on
// every read.
#pragma once

#include <vector>

#include "game/core/FloatList.h"
#include "platform/core/ConfigAsset.h"
#include "platform/core/Ref.h"

namespace mf {

class UpgradeCostObj : public ConfigAsset {
 public:
  std::vector<int> playerUpgradeCosts;  // gold, by PlayerUpgradeLevel - 1
  std::vector<int> enemyUpgradeCosts;   // gold, by EnemyUpgradeLevel - 1; count = buys per level
  std::vector<int> baseUpgradeCosts;    // gold, by BaseUpgradeLevel - 1; count = buys per level
  Ref<FloatList> playerCostMultiplier;  // by tier + deficit
  Ref<FloatList> enemyCostMultiplier;
  Ref<FloatList> baseUpgradeCostMultiplier;
  // Tier weights of the six base upgrades, by that upgrade's level - 1.
  Ref<FloatList> goldBaseUpgradeMultiplier;
  Ref<FloatList> baseUnitUpgradeMultiplier;
  Ref<FloatList> clickSpeedUpgradeMultiplier;
  Ref<FloatList> gemEnemyRateUpgradeMultiplier;
  Ref<FloatList> enemyRateUpUpgradeMultiplier;
  Ref<FloatList> eliteEnemyGemUpgradeMultiplier;

  /// The upgrade tier.
  [[nodiscard]] int TotalBaseUpgradeLevels() const;
  /// Current summon price, gold.
  [[nodiscard]] int PlayerUpgradeCost() const;
  /// Current enemy upgrade price, gold.
  [[nodiscard]] int EnemyUpgradeCosts() const;
  /// Current base upgrade price, gold.
  [[nodiscard]] int BaseUpgradeCosts() const;

  /// True when the kit puts the player in the "UpgradeTier" sample (false without the kit).
  [[nodiscard]] static bool InUpgradeTierSample();
  /// list[Clamp(i, 0, count - 1)]; the list must not be empty.
  [[nodiscard]] static int Clamped(const std::vector<int>& list, int i);

 private:
  [[nodiscard]] int Price(int level, int deficit, const std::vector<int>& costs, const FloatList& multiplier) const;
};

}  // namespace mf
