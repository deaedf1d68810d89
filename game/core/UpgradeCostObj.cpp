/*
 * Computes the current prices of the player, enemy and base upgrades. Each of the three cost
 * methods hands Price its own stored level, deficit, cost list and multiplier list; Price looks up
 * the cost by level and scales it by a multiplier chosen by the tier of all permanent base
 * upgrades. Levels and deficits are read from SaveManager on every call and nothing is kept, so a
 * price follows a purchase at once. The arithmetic dereferences its lists untested and relies on
 * the registration below, which demands that they are present and the cost lists non-empty.
 */
#include "game/core/UpgradeCostObj.h"

#include <algorithm>
#include <cmath>

#include "game/core/SaveManager.h"
#include "kit/VelmManager.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

// Without a live VelmManager this is false, and the tier is then summed from the levels.
bool UpgradeCostObj::InUpgradeTierSample() {
  return VelmManager::instance && VelmManager::instance->IsPlayerSample("UpgradeTier");
}

// The counterpart of FloatList::Clamped for ints: levels past the end of a cost list keep paying
// its last entry.
int UpgradeCostObj::Clamped(const std::vector<int>& list, int i) {
  return list.at(Numbers::ClampIndex(i, list.size()));
}

// The tier has two sources: in the sample the stored running total, otherwise a sum over the six
// current levels. Both are rounded up to a whole number.
int UpgradeCostObj::TotalBaseUpgradeLevels() const {
  if (InUpgradeTierSample()) return Numbers::CeilInt(SaveManager::TotalBaseLevels());
  // Level L weighs L times the weight listed for L; added left to right in 32-bit float.
  const std::pair<const Ref<FloatList>*, int> upgrades[] = {
      {&goldBaseUpgradeMultiplier, SaveManager::IncomeLevel()},
      {&baseUnitUpgradeMultiplier, SaveManager::BaseUnitLevel()},
      {&clickSpeedUpgradeMultiplier, SaveManager::ClickPowerLevel()},
      {&gemEnemyRateUpgradeMultiplier, SaveManager::GemEnemyRateLevel()},
      {&enemyRateUpUpgradeMultiplier, SaveManager::EnemyRateUpLevel()},
      {&eliteEnemyGemUpgradeMultiplier, SaveManager::EliteEnemyGemLevel()},
  };
  // Float addition depends on order: rearranging the rows above could push a sum across a whole
  // number, and rounding up would then move the tier by one.
  float sum = 0.0f;
  for (const auto& [weights, level] : upgrades) {
    // Level 2 with weights 1 and 1.25 adds 1.25 x 2 = 2.5, which alone makes tier 3. Level 0 asks
    // for index -1, reads entry 0 and multiplies it by 0, so an upgrade not yet bought adds
    // nothing.
    const float term = (*weights)->Clamped(Numbers::SaturatingSub(level, 1)) * float(level);
    sum = sum + term;
  }
  return Numbers::CeilInt(sum);
}

// With costs 10, 20, 40 and multipliers 1, 1.2, 1.5, 2, level 3 at tier 5 and deficit -2 takes
// cost 40 and multiplier entry 3, which gives 80.
int UpgradeCostObj::Price(int level, int deficit, const std::vector<int>& costs, const FloatList& multiplier) const {
  const int tier = TotalBaseUpgradeLevels();
  const int base = Clamped(costs, Numbers::SaturatingSub(level, 1));
  // A deficit larger than the tier makes the index negative, as 1 - 3 = -2; Clamped then reads
  // entry 0.
  const int index = Numbers::ToInt(float(Numbers::SaturatingAdd(tier, deficit)));
  const float product = multiplier.Clamped(index) * float(base);
  return Numbers::ToInt(product);
}

// On a fresh store the level is 1 and tier and deficit are 0, so the price is the first cost times
// the first multiplier.
int UpgradeCostObj::PlayerUpgradeCost() const {
  return Price(SaveManager::PlayerUpgradeLevel(), SaveManager::PlayerUpgradeDeficit(), playerUpgradeCosts,
               *playerCostMultiplier);
}

int UpgradeCostObj::EnemyUpgradeCosts() const {
  return Price(SaveManager::EnemyUpgradeLevel(), SaveManager::EnemyUpgradeDeficit(), enemyUpgradeCosts,
               *enemyCostMultiplier);
}

// BaseUpgradeLevel goes with BaseUnitUpgradeDeficit here, although the names differ.
// BaseUnitLevel, the permanent upgrade, affects this price only through the tier.
int UpgradeCostObj::BaseUpgradeCosts() const {
  return Price(SaveManager::BaseUpgradeLevel(), SaveManager::BaseUnitUpgradeDeficit(), baseUpgradeCosts,
               *baseUpgradeCostMultiplier);
}

}  // namespace mf

using mf::UpgradeCostObj;
namespace {
// Makes a check from a member pointer, captured by value because the check outlives this call.
template <class F>
auto Present(F field) {
  return [field](const UpgradeCostObj& c) { return bool(c.*field); };
}
// A price of 0 or below would make a purchase free or pay the player.
template <class F>
auto AllPositive(F field) {
  return [field](const UpgradeCostObj& c) {
    // An empty list passes all_of; NonEmpty on the field is what refuses it.
    return std::all_of((c.*field).begin(), (c.*field).end(), [](int v) { return v > 0; });
  };
}
// Refuses an absent list as well as zero, negative, infinite and NaN entries, since each would
// spoil the product in Price.
template <class F>
auto PositiveMultipliers(F field) {
  return [field](const UpgradeCostObj& c) {
    const mf::FloatList* l = (c.*field).get();
    return l && std::all_of(l->values.begin(), l->values.end(), [](float v) { return std::isfinite(v) && v > 0; });
  };
}
}  // namespace

MF_TYPE(UpgradeCostObj, mf::ConfigAsset) {
  t.Field("playerUpgradeCosts", &UpgradeCostObj::playerUpgradeCosts).NonEmpty();
  t.Field("enemyUpgradeCosts", &UpgradeCostObj::enemyUpgradeCosts).NonEmpty();
  t.Field("baseUpgradeCosts", &UpgradeCostObj::baseUpgradeCosts).NonEmpty();
  t.Field("playerCostMultiplier", &UpgradeCostObj::playerCostMultiplier);
  t.Field("enemyCostMultiplier", &UpgradeCostObj::enemyCostMultiplier);
  t.Field("baseUpgradeCostMultiplier", &UpgradeCostObj::baseUpgradeCostMultiplier);
  t.Field("goldBaseUpgradeMultiplier", &UpgradeCostObj::goldBaseUpgradeMultiplier);
  t.Field("baseUnitUpgradeMultiplier", &UpgradeCostObj::baseUnitUpgradeMultiplier);
  t.Field("clickSpeedUpgradeMultiplier", &UpgradeCostObj::clickSpeedUpgradeMultiplier);
  t.Field("gemEnemyRateUpgradeMultiplier", &UpgradeCostObj::gemEnemyRateUpgradeMultiplier);
  t.Field("enemyRateUpUpgradeMultiplier", &UpgradeCostObj::enemyRateUpUpgradeMultiplier);
  t.Field("eliteEnemyGemUpgradeMultiplier", &UpgradeCostObj::eliteEnemyGemUpgradeMultiplier);
  // The first row spells out std::pair so that the element type can be deduced; the plain braced
  // rows take it over. A new list that the price code dereferences needs a row here.
  for (auto [name, field] : {std::pair{"playerCostMultiplier", &UpgradeCostObj::playerCostMultiplier},
                             {"enemyCostMultiplier", &UpgradeCostObj::enemyCostMultiplier},
                             {"baseUpgradeCostMultiplier", &UpgradeCostObj::baseUpgradeCostMultiplier},
                             {"goldBaseUpgradeMultiplier", &UpgradeCostObj::goldBaseUpgradeMultiplier},
                             {"baseUnitUpgradeMultiplier", &UpgradeCostObj::baseUnitUpgradeMultiplier},
                             {"clickSpeedUpgradeMultiplier", &UpgradeCostObj::clickSpeedUpgradeMultiplier},
                             {"gemEnemyRateUpgradeMultiplier", &UpgradeCostObj::gemEnemyRateUpgradeMultiplier},
                             {"enemyRateUpUpgradeMultiplier", &UpgradeCostObj::enemyRateUpUpgradeMultiplier},
                             {"eliteEnemyGemUpgradeMultiplier", &UpgradeCostObj::eliteEnemyGemUpgradeMultiplier}})
    t.Check(name, "a FloatList asset", Present(field));
  t.Check("playerUpgradeCosts", "prices above 0", AllPositive(&UpgradeCostObj::playerUpgradeCosts));
  t.Check("enemyUpgradeCosts", "prices above 0", AllPositive(&UpgradeCostObj::enemyUpgradeCosts));
  t.Check("baseUpgradeCosts", "prices above 0", AllPositive(&UpgradeCostObj::baseUpgradeCosts));
  // Only the three lists that multiply a cost directly must be positive; the six weight lists feed
  // the tier, which merely selects an entry.
  t.Check("playerCostMultiplier", "price multipliers above 0", PositiveMultipliers(&UpgradeCostObj::playerCostMultiplier));
  t.Check("enemyCostMultiplier", "price multipliers above 0", PositiveMultipliers(&UpgradeCostObj::enemyCostMultiplier));
  t.Check("baseUpgradeCostMultiplier", "price multipliers above 0",
          PositiveMultipliers(&UpgradeCostObj::baseUpgradeCostMultiplier));
  // These are computed at each read from the stored levels, not held in the asset.
  t.Property("TotalBaseUpgradeLevels", [](const UpgradeCostObj& c) { return c.TotalBaseUpgradeLevels(); });
  t.Property("PlayerUpgradeCost", [](const UpgradeCostObj& c) { return c.PlayerUpgradeCost(); });
  t.Property("EnemyUpgradeCosts", [](const UpgradeCostObj& c) { return c.EnemyUpgradeCosts(); });
  t.Property("BaseUpgradeCosts", [](const UpgradeCostObj& c) { return c.BaseUpgradeCosts(); });
}
