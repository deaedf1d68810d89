// Prices of the gold upgrades and the upgrade tier, in both sample branches.
#include <gtest/gtest.h>

#include "game/core/SaveManager.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "platform/core/Reflect.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

class CostModelTest : public GameTest {
 protected:
  // Both cases store a sample name for the kit: the one listed in MakeKit, or another. The tier
  // then comes from the saved total or from the saved levels.
  void InSample(bool in) {
    MakeKit(3, {"UpgradeTier"});
    store().SetString("VELM_PLAYER_SAMPLE1", in ? "3-UpgradeTier" : "3-control");
  }
  // An income purchase made by the base-upgrade panel of a level built on first use.
  void BuyIncome() {
    // Built once and kept, so repeated purchases go through the same panel. Five prices of 1 and
    // six values leave room for five purchases. The result reaches a test's price object through
    // the saved levels and deficits.
    if (!panel_) {
      BaseUpgradeCostObj& prices = BaseCosts();
      prices.incomeUpgradeCosts = {1, 1, 1, 1, 1};
      BaseUpgradeValuesObj& values = Values();
      values.incomeValues = {1, 2, 3, 4, 5, 6};
      UpgradeCostObj& costs = Costs();
      panel_ = MakeLevel(costs, List({1.0f}), 1000, [&](TestLevel& l) { AddBaseUpgrades(l, costs, prices, values); })
                   .baseUpgrades;
    }
    SaveManager::SetCurrentDiamonds(100);
    const int before = SaveManager::IncomeLevel();
    panel_->UpgradeIncome();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(SaveManager::IncomeLevel(), before + 1) << "the panel refused the purchase";
  }
  // Does to the save what a bought player upgrade does: the level rises and the deficit returns to
  // 0, which releases the price steps held back so far.
  void BuySummon() {
    SaveManager::SetPlayerUpgradeLevel(SaveManager::PlayerUpgradeLevel() + 1);
    SaveManager::SetPlayerUpgradeDeficit(0);
  }

  BaseUpgradeCanvas* panel_ = nullptr;
};

TEST_F(CostModelTest, WorkedExampleOutsideTheSample) {
  InSample(false);
  UpgradeCostObj& c = Costs({10, 20, 40}, {1.0f, 1.5f, 2.0f});
  EXPECT_EQ(c.PlayerUpgradeCost(), 10);
  BuySummon();
  BuyIncome();
  EXPECT_EQ(c.TotalBaseUpgradeLevels(), 1);
  EXPECT_EQ(SaveManager::PlayerUpgradeDeficit(), -1);
  EXPECT_EQ(c.PlayerUpgradeCost(), 20);  // index 1 + (-1) = 0: the tier rise is held back
  BuySummon();
  EXPECT_EQ(c.PlayerUpgradeCost(), 60);  // 1.5 x 40
  BuySummon();
  BuySummon();
  EXPECT_EQ(c.PlayerUpgradeCost(), 60);  // the last base price again
}

TEST_F(CostModelTest, EachBasePurchaseHoldsBackOneStepOfEveryPrice) {
  InSample(false);
  UpgradeCostObj& c = Costs({100}, {1.0f, 2.0f, 3.0f, 4.0f});
  c.enemyCostMultiplier = &List({1.0f, 2.0f, 3.0f, 4.0f});
  c.baseUpgradeCostMultiplier = &List({1.0f, 2.0f, 3.0f, 4.0f});
  for (int i = 0; i < 3; ++i) BuyIncome();  // tier 3, deficits -3
  EXPECT_EQ(c.TotalBaseUpgradeLevels(), 3);
  EXPECT_EQ(c.PlayerUpgradeCost(), 100);
  EXPECT_EQ(c.EnemyUpgradeCosts(), 50);
  EXPECT_EQ(c.BaseUpgradeCosts(), 30);
  SaveManager::SetEnemyUpgradeDeficit(0);  // the enemy upgrade was bought again (same level here)
  // The index is now 3 + 0, so the base price 50 takes the multiplier 4. The other two keep their
  // own deficit of -3 and stay on the first multiplier.
  EXPECT_EQ(c.EnemyUpgradeCosts(), 200);
  EXPECT_EQ(c.PlayerUpgradeCost(), 100);
  EXPECT_EQ(c.BaseUpgradeCosts(), 30);
}

// In the sample the tier is the saved total rounded up; outside it is the sum of each level times
// the weight for that level, rounded up once. Levels 1 and 1 at weight 0.3 give 0.6, so tier 1 and
// not 2. Income 3 at 1.5 gives 4.5, so 5, and the saved 9 is ignored.
struct TierCase {
  const char* name;
  bool sample;
  float totalBaseLevels;
  int income, baseUnit, clickPower;
  std::vector<float> weights;
  int tier;
};

TEST_F(CostModelTest, TierInBothBranches) {
  const TierCase cases[] = {
      {"sample rounds up 2.25", true, 2.25f, 0, 0, 0, {1.0f}, 3},
      {"sample ignores the levels", true, 0.0f, 5, 5, 5, {1.0f}, 0},
      {"sample exact 4.0", true, 4.0f, 0, 0, 0, {1.0f}, 4},
      {"outside: level times its weight", false, 9.0f, 3, 0, 0, {1.0f, 1.0f, 1.5f}, 5},
      {"outside: plain sum with weights 1", false, 0.0f, 2, 3, 1, {1.0f}, 6},
      {"outside: beyond the list uses the last weight", false, 0.0f, 5, 0, 0, {1.0f, 0.5f}, 3},
      {"outside: fresh store", false, 0.0f, 0, 0, 0, {0.3f}, 0},
      {"outside: fraction rounds up", false, 0.0f, 1, 1, 0, {0.3f}, 1},
  };
  for (const TierCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    Start();
    InSample(tc.sample);
    SaveManager::SetTotalBaseLevels(tc.totalBaseLevels);
    SaveManager::SetIncomeLevel(tc.income);
    SaveManager::SetBaseUnitLevel(tc.baseUnit);
    SaveManager::SetClickPowerLevel(tc.clickPower);
    EXPECT_EQ(Costs({10}, {1.0f}, tc.weights).TotalBaseUpgradeLevels(), tc.tier);
  }
}

// The price is costs[level - 1] times multipliers[tier + deficit], both indices held inside their
// lists, cut to a whole number. Income level 1 with deficit -4 gives index -3, which becomes 0: 10
// x 1 = 10.
struct PriceCase {
  const char* name;
  int level;
  int deficit;
  int incomeLevel;
  std::vector<int> costs;
  std::vector<float> multipliers;
  int price;
};

TEST_F(CostModelTest, PriceClampsBothListsAndTruncates) {
  const PriceCase cases[] = {
      {"first level", 1, 0, 0, {10, 20, 40}, {1.0f}, 10},
      {"level far beyond the list", 500, 0, 0, {10, 20, 40}, {1.0f}, 40},
      {"level 0 clamps to the first price", 0, 0, 0, {10, 20, 40}, {1.0f}, 10},
      {"tier 7 uses the last multiplier", 1, 0, 7, {10}, {1.0f, 2.0f, 3.0f}, 30},
      {"negative tier plus deficit uses the first", 1, -4, 1, {10}, {1.0f, 2.0f, 3.0f}, 10},
      {"7.5 truncates to 7", 1, 0, 0, {3}, {2.5f}, 7},
      {"1.5 x 3 = 4.5 truncates to 4", 1, 0, 0, {3}, {1.5f}, 4},
  };
  for (const PriceCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    Start();
    InSample(false);
    SaveManager::SetPlayerUpgradeLevel(pc.level);
    SaveManager::SetPlayerUpgradeDeficit(pc.deficit);
    SaveManager::SetIncomeLevel(pc.incomeLevel);
    EXPECT_EQ(Costs(pc.costs, pc.multipliers).PlayerUpgradeCost(), pc.price);
  }
}

TEST_F(CostModelTest, SampleTierPricesTheUpgrades) {
  InSample(true);
  SaveManager::SetTotalBaseLevels(1.5f);  // tier 2
  // With income at 0 the price can only come from the total: 1.5 rounds up to 2, the third
  // multiplier, 10 x 3 = 30. The same total outside the sample gives tier 0 and 10.
  SaveManager::SetIncomeLevel(0);
  EXPECT_EQ(Costs({10}, {1.0f, 2.0f, 3.0f}).PlayerUpgradeCost(), 30);
  Start();
  InSample(false);
  SaveManager::SetTotalBaseLevels(1.5f);
  EXPECT_EQ(Costs({10}, {1.0f, 2.0f, 3.0f}).PlayerUpgradeCost(), 10);
}

TEST_F(CostModelTest, WithoutTheKitThePlayerIsInNoSample) {
  // A total of 2 would give tier 2 in the sample; the 1 comes from the income level.
  SaveManager::SetTotalBaseLevels(2.0f);
  SaveManager::SetIncomeLevel(1);
  EXPECT_EQ(Costs().TotalBaseUpgradeLevels(), 1);
}

TEST_F(CostModelTest, PricesAreReadableAsRegisteredProperties) {
  InSample(false);
  UpgradeCostObj& c = Costs({10, 20, 40});
  const TypeInfo* t = TypeRegistry::Get().Find("UpgradeCostObj");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FindProperty("PlayerUpgradeCost")->get(c), 10);
  EXPECT_EQ(t->FindProperty("EnemyUpgradeCosts")->get(c), 50);
  EXPECT_EQ(t->FindProperty("BaseUpgradeCosts")->get(c), 30);
  EXPECT_EQ(t->FindProperty("TotalBaseUpgradeLevels")->get(c), 0);
}

}  // namespace
}  // namespace mf::test
