// The permanent base upgrades bought with diamonds: the stage-1 lock, the rows' texts and
// looks, purchases with their deficits and tier weights, and the panel's open and close.
#include <gtest/gtest.h>

#include "game/core/SaveManager.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

class BaseUpgradeTest : public GameTest {
 protected:
  // Writes the save before the level is built, so the panels start from the given stage and
  // diamonds. Tests that need other saved values set them before this call. The weights 0.5 and
  // 0.75 make a purchase's share of the total differ from a plain 1.
  TestLevel Level(int stage, int diamonds) {
    MakeKit();
    SaveManager::SetGoldResetDone(1);
    SaveManager::SetCurrentLevel(stage);
    SaveManager::SetCurrentDiamonds(diamonds);
    UpgradeCostObj& costs = Costs({10}, {1.0f}, {0.5f, 0.75f});
    BaseUpgradeCostObj& prices = BaseCosts();
    BaseUpgradeValuesObj& values = Values();
    return MakeLevel(costs, List({1.0f}), 100000, [&](TestLevel& t) {
      AddSpeedUp(t, values);
      AddBaseUpgrades(t, costs, prices, values);
    });
  }
  static std::string TextOf(const Ref<Text>& t) { return t->text; }
  // Reads the entity's own flag, so a row can be checked while the panel around it is closed.
  static bool Shown(const Ref<Entity>& e) { return e->activeSelf(); }
  static bool Shown(const Ref<Text>& t) { return t->entity().activeSelf(); }
};

TEST_F(BaseUpgradeTest, StageOneKeepsThePanelLockedAndAClaimDoesNotOpenIt) {
  SaveManager::SetDiamondsToGive(4);
  TestLevel t = Level(1, 0);
  Frames(1);
  EXPECT_TRUE(Shown(t.baseUpgrades->lockImg));
  EXPECT_TRUE(Shown(t.baseUpgrades->reachStage2Text));
  // A direct open and a claim are both refused at stage 1; the claimed 4 diamonds are credited all
  // the same.
  t.baseUpgrades->OpenContent();
  EXPECT_FALSE(Shown(t.baseUpgrades->content));
  t.reward->Claim();
  EXPECT_FALSE(Shown(t.baseUpgrades->content));
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 4);
}

TEST_F(BaseUpgradeTest, IncomePurchaseLowersTheDeficitsAndAddsItsTierWeight) {
  // 12 diamonds pay the first price of 5 and leave 7, less than the second price of 10. One
  // purchase thus shows both the enabled and the disabled cost.
  TestLevel t = Level(2, 12);
  Frames(1);
  EXPECT_FALSE(Shown(t.baseUpgrades->lockImg));
  BaseUpgradeContent& row = *t.baseUpgrades->incomeUpgradeSettings;
  t.baseUpgrades->UpdateAllDisplay();
  EXPECT_EQ(TextOf(row.levelText), "Lv 1");
  EXPECT_EQ(TextOf(row.currentValue), "1x");
  EXPECT_EQ(TextOf(row.nextValue), "2x");
  EXPECT_EQ(TextOf(row.costText), "5");
  EXPECT_TRUE(Shown(row.costEnabledContent));
  EXPECT_FALSE(Shown(row.costDisabledContent));

  t.baseUpgrades->UpgradeIncome();
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 7);
  EXPECT_EQ(SaveManager::IncomeLevel(), 1);
  EXPECT_EQ(t.diamonds->textDisplay->text, "7");
  EXPECT_EQ(TextOf(row.levelText), "Lv 2");
  EXPECT_EQ(TextOf(row.currentValue), "2x");
  EXPECT_EQ(TextOf(row.nextValue), "3x");
  EXPECT_EQ(TextOf(row.costText), "10");
  EXPECT_FALSE(Shown(row.costEnabledContent));  // 7 diamonds do not pay 10
  EXPECT_TRUE(Shown(row.costDisabledContent));
  // One base purchase lowers the player, enemy and base-unit deficits together, each by 1. The
  // deficit is added to the tier when a price is looked up, so the purchase does not raise those
  // prices at once.
  for (int d : {SaveManager::PlayerUpgradeDeficit(), SaveManager::EnemyUpgradeDeficit(),
                SaveManager::BaseUnitUpgradeDeficit()})
    EXPECT_EQ(d, -1);
  EXPECT_FLOAT_EQ(SaveManager::TotalBaseLevels(), 0.5f);  // the first income weight

  t.baseUpgrades->UpgradeIncome();  // unaffordable: nothing at all happens
  EXPECT_EQ(SaveManager::IncomeLevel(), 1);
  EXPECT_EQ(SaveManager::PlayerUpgradeDeficit(), -1);
}

TEST_F(BaseUpgradeTest, ARowAtItsMaximumShowsMaxAndSellsNothing) {
  SaveManager::SetClickPowerLevel(2);  // two prices, three values: the last level
  SaveManager::SetBaseUnitLevel(2);
  TestLevel t = Level(2, 100);
  Frames(1);
  t.baseUpgrades->UpdateAllDisplay();
  for (BaseUpgradeContent* row : {t.baseUpgrades->clickPowerUpgradeSettings.get(),
                                  t.baseUpgrades->baseUnitUpgradeSettings.get()}) {
    SCOPED_TRACE(row->entity().name());
    EXPECT_EQ(TextOf(row->levelText), "Lv 3");
    EXPECT_EQ(TextOf(row->costText), "MAX");
    EXPECT_FALSE(Shown(row->nextValue));
    EXPECT_FALSE(Shown(row->arrowContent));
    EXPECT_TRUE(Shown(row->costDisabledContent));
    EXPECT_FALSE(Shown(row->costEnabledContent));
  }
  EXPECT_EQ(TextOf(t.baseUpgrades->clickPowerUpgradeSettings->currentValue), "3x");
  EXPECT_EQ(TextOf(t.baseUpgrades->baseUnitUpgradeSettings->currentValue), "Lv 3");
  // 100 diamonds would pay, so only the maximum can refuse these. A deficit of 0 shows that the
  // refusal came before any bookkeeping.
  t.baseUpgrades->UpgradeClickPower();
  t.baseUpgrades->UpgradeBaseUnit();
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 100);
  EXPECT_EQ(SaveManager::ClickPowerLevel(), 2);
  EXPECT_EQ(SaveManager::PlayerUpgradeDeficit(), 0);
}

struct LockCase {
  int stage;
  bool locked;
};

TEST_F(BaseUpgradeTest, LaterRowsShowTheirStageLockInFrontOfTheirValues) {
  for (const LockCase c : {LockCase{3, true}, {5, false}}) {
    SCOPED_TRACE(c.stage);
    Start();
    TestLevel t = Level(c.stage, 0);
    t.baseUpgrades->UpdateAllDisplay();
    BaseUpgradeContent& gem = *t.baseUpgrades->gemEnemyRateUpgradeSettings;
    EXPECT_EQ(Shown(gem.lockedContent), c.locked);
    EXPECT_EQ(Shown(gem.unlockedContent), !c.locked);
    EXPECT_EQ(Shown(gem.lockedText), c.locked);
    if (c.locked) {
      EXPECT_EQ(TextOf(gem.lockedText), "Reach Stage 5 to Unlock.");
    }
    // Checked in both cases: a locked row has its values filled in as well, behind the lock.
    EXPECT_EQ(TextOf(gem.currentValue), "+0%");
    EXPECT_EQ(TextOf(gem.nextValue), "+15%");
    EXPECT_EQ(TextOf(gem.costText), "5");
  }
}

TEST_F(BaseUpgradeTest, OpeningBringsThePanelForwardAndClosingResumesTheGame) {
  TestLevel t = Level(2, 0);
  Frames(1);
  // Opening moves the panel from layer 2 to 3 and the diamond counter from 1 to 5, which keeps the
  // counter in front of the panel; closing puts both back.
  Canvas& own = *t.baseUpgrades->GetComponent<Canvas>();
  Canvas& counter = *t.diamonds->GetComponent<Canvas>();
  // Starts at the bottom, so that the move to the top can be seen.
  t.baseUpgrades->scrollRect->SetVerticalNormalizedPosition(0.0f);
  // Sets up the frozen state by hand: scale 0 and the speed-up off, or it would renew the scale
  // during the frame below. Only closing may undo it.
  t.speedUp->disabled = true;
  TimeScaleSeam::Set(time(), 0);

  t.baseUpgrades->OpenContent();
  EXPECT_TRUE(Shown(t.baseUpgrades->content));
  EXPECT_EQ(own.sortingOrder, 3);
  EXPECT_EQ(counter.sortingOrder, 5);
  EXPECT_EQ(TextOf(t.baseUpgrades->eliteEnemyGemUpgradeSettings->nextValue), "+5%");  // refreshed
  EXPECT_FLOAT_EQ(t.baseUpgrades->scrollRect->verticalNormalizedPosition(), 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(t.baseUpgrades->scrollRect->verticalNormalizedPosition(), 1.0f);  // top, at the frame's end
  EXPECT_FLOAT_EQ(time().timeScale, 0.0f);  // opening does not resume

  t.baseUpgrades->CloseContent();
  EXPECT_FALSE(Shown(t.baseUpgrades->content));
  EXPECT_EQ(own.sortingOrder, 2);
  EXPECT_EQ(counter.sortingOrder, 1);
  // Closing sets the scale to 1 at once; the speed-up takes over again only at a frame's end.
  EXPECT_FLOAT_EQ(time().timeScale, 1.0f);
  EXPECT_FALSE(t.speedUp->disabled);
}

TEST_F(BaseUpgradeTest, WithoutTheDiamondPanelAPurchaseFailsBeforeWritingAnything) {
  TestLevel t = Level(2, 50);
  world().Destroy(t.diamonds->entity());  // the canvas root: counter and the other panels
  Frames(1);
  ASSERT_FALSE(DiamondsCanvas::instance);
  EXPECT_THROW(t.baseUpgrades->UpgradeEliteEnemyGem(), AbsentReferenceError);
  // 50 diamonds are enough for the first price, so the purchase gets as far as needing the
  // counter. It must find the missing reference before its first write; otherwise diamonds could
  // be gone with no level gained, or a deficit changed.
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 50);
  EXPECT_EQ(SaveManager::EliteEnemyGemLevel(), 0);
  EXPECT_EQ(SaveManager::PlayerUpgradeDeficit(), 0);
  EXPECT_FLOAT_EQ(SaveManager::TotalBaseLevels(), 0.0f);
}

TEST_F(BaseUpgradeTest, AClaimRefreshesAndOpensThePanelFromStageTwoOn) {
  SaveManager::SetDiamondsToGive(6);
  TestLevel t = Level(2, 0);
  Frames(1);
  t.reward->Claim();
  EXPECT_TRUE(Shown(t.baseUpgrades->content));
  EXPECT_EQ(TextOf(t.baseUpgrades->incomeUpgradeSettings->costText), "5");
  // The save starts with 0 diamonds, so the enabled cost proves the rows were refreshed after the
  // claim was credited.
  EXPECT_TRUE(Shown(t.baseUpgrades->incomeUpgradeSettings->costEnabledContent));  // the 6 claimed pay 5
}

struct TextCase {
  const char* row;
  int level;
  const char* current;
  const char* next;  // "" at the maximum
  const char* cost;
};

TEST_F(BaseUpgradeTest, RowTextsByLevel) {
  const TextCase cases[] = {
      {"income", 0, "1x", "2x", "5"},
      {"click", 0, "1.5x", "2x", "5"},
      {"click", 1, "2x", "3x", "10"},
      {"gem", 0, "+0%", "+15%", "5"},
      {"gem", 2, "+30%", "", "MAX"},
      {"click", 7, "3x", "", "MAX"},  // a stored level past the lists is clamped like income
      {"elite", -3, "+0%", "+5%", "5"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.level));
    Start();
    const std::string row = c.row;
    if (row == "income") SaveManager::SetIncomeLevel(c.level);
    if (row == "click") SaveManager::SetClickPowerLevel(c.level);
    if (row == "gem") SaveManager::SetGemEnemyRateLevel(c.level);
    if (row == "elite") SaveManager::SetEliteEnemyGemLevel(c.level);
    TestLevel t = Level(5, 100);
    t.baseUpgrades->UpdateAllDisplay();
    BaseUpgradeContent& r = row == "income"  ? *t.baseUpgrades->incomeUpgradeSettings
                            : row == "click" ? *t.baseUpgrades->clickPowerUpgradeSettings
                            : row == "gem"   ? *t.baseUpgrades->gemEnemyRateUpgradeSettings
                                             : *t.baseUpgrades->eliteEnemyGemUpgradeSettings;
    // The label follows the stored level unclamped, while value and cost are clamped to their
    // lists: level 7 reads Lv 8 with the last value, 3x, and MAX.
    EXPECT_EQ(TextOf(r.levelText), "Lv " + std::to_string(c.level + 1));
    EXPECT_EQ(TextOf(r.currentValue), c.current);
    EXPECT_EQ(TextOf(r.costText), c.cost);
    // An empty next means the field is hidden, so its text is not compared.
    EXPECT_EQ(Shown(r.nextValue), std::string(c.next) != "");
    if (std::string(c.next) != "") {
      EXPECT_EQ(TextOf(r.nextValue), c.next);
    }
  }
}

// The shipped elite-gem list starts below 0 so that no elite drops a gem before the upgrade.
TEST_F(BaseUpgradeTest, AChanceBelowZeroShowsAsZeroPercent) {
  TestLevel t = Level(5, 100);
  // Changes the asset after the level is built; the update below reads the new list. -1 is shown
  // as 0%, 0.1 as 10%.
  t.baseUpgrades->upgradeValues->eliteEnemyGemValues = {-1.0f, 0.1f};
  t.baseUpgrades->UpdateAllDisplay();
  EXPECT_EQ(TextOf(t.baseUpgrades->eliteEnemyGemUpgradeSettings->currentValue), "+0%");
  EXPECT_EQ(TextOf(t.baseUpgrades->eliteEnemyGemUpgradeSettings->nextValue), "+10%");
}

TEST_F(BaseUpgradeTest, OpeningTwiceDoesNotDriftTheDisplayLayers) {
  TestLevel t = Level(2, 0);
  Frames(1);
  Canvas& own = *t.baseUpgrades->GetComponent<Canvas>();
  // An open that added 1 on every call would reach 4, and a second close that took 1 off again
  // would drop the panel to 1. Both calls must therefore be repeatable.
  t.baseUpgrades->OpenContent();
  t.baseUpgrades->OpenContent();
  EXPECT_EQ(own.sortingOrder, 3);
  t.baseUpgrades->CloseContent();
  t.baseUpgrades->CloseContent();
  EXPECT_EQ(own.sortingOrder, 2);
}

TEST_F(BaseUpgradeTest, ClosingLeavesTimeFrozenWhileTheWinPanelHoldsIt) {
  TestLevel t = Level(2, 0);
  Frames(1);
  t.baseUpgrades->OpenContent();
  // The win panel opens over the base upgrades and takes hold of the freeze. Closing then hides
  // the content but must leave the scale and the speed-up alone, unlike the close that resumes the
  // game when nothing else holds it.
  t.win->OpenCanvas();
  TimeScaleSeam::Set(time(), 0);
  t.baseUpgrades->CloseContent();
  EXPECT_FLOAT_EQ(time().timeScale, 0.0f);
  EXPECT_TRUE(t.speedUp->disabled);
  EXPECT_FALSE(Shown(t.baseUpgrades->content));
}

}  // namespace
}  // namespace mf::test
