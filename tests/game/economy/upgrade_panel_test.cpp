// The upgrade panel: the three buttons' texts and looks, pointer-down animations, purchases,
// the summon onto slots and the video buttons.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "game/core/SummonSettingsObj.h"
#include "game/settings/HapticsController.h"
#include "platform/services/LocalHaptics.h"
#include "tests/game/units/UnitsFixture.h"
#include "tests/kit/KitDoubles.h"

namespace mf::test {
namespace {

// Presses the upgrade panel's summon, enemy and base buttons through their methods and checks
// gold, stored levels, shown texts and the units on the slots. Level() stores the gold, builds the
// level with known prices and runs one frame; stored levels that a test needs are set before that.
// Place puts a unit of a given kind on a slot and Kinds reads the slots back, with -1 for an empty
// one. The stored base levels decide which kind a summon makes, so buying a base upgrade also
// changes units already placed. The video tests add a scripted ad service to the kit.
class UpgradePanelTest : public UnitsTest {
 protected:
  /// Enemy prices [50, 100, 150, 200], base prices [30, 60], summons [10, 20, 40].
  UnitLevel Level(int gold, size_t slots = 3) {
    SaveManager::SetGoldResetDone(1);
    SaveManager::SetGold(gold);
    // Held by reference, so the enemy prices set on the next line reach the same object that is
    // passed to the level.
    UpgradeCostObj& c = Costs({10, 20, 40}, {1.0f});
    c.enemyUpgradeCosts = {50, 100, 150, 200};
    UnitLevel u = MakeUnitLevel(slots, slots, {1, 2, 3, 4, 5}, &c);
    Frames(1);
    return u;
  }
  static std::string TextOf(const Ref<mf::Text>& t) { return t->text; }
  static bool Shown(const Ref<Entity>& e) { return e->activeSelf(); }
};

// One stored state and the looks expected from it. The enemy button has no video column because
// its video is checked only for the maxed case.
struct RowCase {
  const char* name;
  int enemyLevel, baseLevel, gold;
  bool unit;  // one unit on a slot
  const char* enemyLevelText;
  const char* enemyCost;
  bool enemyAvailable;
  const char* baseLevelText;
  const char* baseCost;
  bool baseAvailable, baseVideo;
};

TEST_F(UpgradePanelTest, ButtonRowsShowLevelsPricesAndLooks) {
  // The price shown is the entry at level - 1: enemy level 4 shows 200, and level 5 is past the
  // four entries and shows MAXED. The base has two prices, so it is maxed at level 3. With 20 gold
  // the base offers its video at level 2 but not at level 1.
  const RowCase cases[] = {
      {"fresh, no unit", 1, 1, 500, false, "1", "50", false, "Lv.1", "30", false, false},
      {"with a unit", 1, 1, 500, true, "1", "50", true, "Lv.1", "30", true, false},
      {"last enemy level", 4, 2, 500, true, "4", "200", true, "Lv.2", "60", true, false},
      {"after the last cost", 5, 3, 500, true, "5", "MAXED", false, "Lv.3", "MAXED", false, false},
      {"short of gold from level 2", 1, 2, 20, true, "1", "50", false, "Lv.2", "60", false, true},
      {"short of gold at level 1", 1, 1, 20, true, "1", "50", false, "Lv.1", "30", false, false},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the engine anew for each case. The levels are stored after it and before the level is
    // built.
    Start();
    SaveManager::SetEnemyUpgradeLevel(c.enemyLevel);
    SaveManager::SetBaseUpgradeLevel(c.baseLevel);
    UnitLevel u = Level(c.gold);
    if (c.unit) Place(u, 0, 5);
    u.panel->UpdateAllDisplays();
    const Upgrade& enemy = *u.panel->enemyUpgradeSetting;
    const Upgrade& base = *u.panel->baseUpgradeSetting;
    EXPECT_EQ(TextOf(enemy.levelDisplay), c.enemyLevelText);
    EXPECT_EQ(TextOf(enemy.costDisplay), c.enemyCost);
    EXPECT_EQ(Shown(enemy.availableContent), c.enemyAvailable);
    // The two looks of the enemy button exclude each other: exactly one is on in each case.
    EXPECT_EQ(Shown(enemy.disabledContent), !c.enemyAvailable);
    EXPECT_EQ(TextOf(base.levelDisplay), c.baseLevelText);
    EXPECT_EQ(TextOf(base.costDisplay), c.baseCost);
    EXPECT_EQ(Shown(base.availableContent), c.baseAvailable);
    EXPECT_EQ(Shown(base.rvContent), c.baseVideo);
    if (std::string(c.enemyCost) == "MAXED") {
      EXPECT_FALSE(Shown(enemy.rvContent));
    }
  }
}

// The stored summon level picks the price, and `shown` is whether the video button is expected.
struct VideoCase {
  int summonLevel, gold;
  bool slotFree;
  bool shown;
};

TEST_F(UpgradePanelTest, SummonVideoNeedsThePriceAboveTheThresholdMoreGoldThanHeldAndAnEmptySlot) {
  // Goal 2000 x 0.5 = 1000; summon prices 900 and 1000 at levels 1 and 2.
  const VideoCase cases[] = {
      {2, 999, true, true},     // 1000 >= 1000 and more than the gold held
      {2, 1000, true, false},   // affordable
      {1, 100, true, false},    // 900 is below the threshold
      {2, 999, false, false},   // no slot: a watched video would pay nothing
  };
  for (const VideoCase& c : cases) {
    Start();
    SaveManager::SetGoldResetDone(1);
    SaveManager::SetGold(c.gold);
    SaveManager::SetPlayerUpgradeLevel(c.summonLevel);
    UnitLevel u = MakeUnitLevel(1, 1, {1, 2}, &Costs({900, 1000}, {1.0f}));
    // Changed after the level is built. The threshold is worked out from the goal when asked for,
    // as the check of 1000 below shows.
    u.level.progress->progressRequiredAmount = 2000;
    u.panel->playerUpgradeSetting->rvShowThreshold = 0.5f;
    Frames(1);
    EXPECT_EQ(UpgradeCanvas::VideoThreshold(*u.panel->playerUpgradeSetting), 1000);
    // The level has a single slot, so one unit fills it.
    if (!c.slotFree) Place(u, 0, 1);
    u.panel->UpdatePlayerDisplay();
    EXPECT_EQ(Shown(u.panel->playerUpgradeSetting->rvContent), c.shown) << c.summonLevel << " " << c.gold;
  }
}

TEST_F(UpgradePanelTest, SummonTakesGoldAndPutsTheKindOfTheBaseLevelsOnTheFirstEmptySlot) {
  SaveManager::SetBaseUpgradeLevel(3);
  // 3 + 2 - 1 = 4, and kinds count from 1, so index 4 is the unit of kind 5.
  SaveManager::SetBaseUnitLevel(2);  // index 4: the fifth kind
  UnitLevel u = Level(100, 3);
  // The first slot is hidden and locked beforehand: the summon must still pick it, then open and
  // unlock it.
  u.spots[0]->content->SetActive(false);
  u.spots[0]->unlocked = false;
  int summons = 0;
  u.panel->onSummon.Add([&] { ++summons; });
  u.panel->UpgradePlayer();
  EXPECT_EQ(SaveManager::Gold(), 90);
  EXPECT_EQ(Kinds(u), (std::vector<int>{5, -1, -1}));
  EXPECT_TRUE(u.spots[0]->IsOpen());
  EXPECT_TRUE(u.spots[0]->unlocked);
  EXPECT_EQ(SaveManager::PlayerUpgradeLevel(), 2);
  EXPECT_EQ(summons, 1);
  // The second summon price, as the stored level has moved from 1 to 2.
  EXPECT_EQ(TextOf(u.panel->playerUpgradeSetting->costDisplay), "20");
  EXPECT_EQ(TextOf(u.level.gold->textDisplay), "90");
}

// The kind is base upgrade level + base unit level − 1, clamped, with no step overflowing at
// the edges of what the store may hold.
TEST_F(UpgradePanelTest, TheSummonedKindIsClampedAtTheEdgesOfTheStoredLevels) {
  auto& summons = Own<SummonSettingsObj>();
  for (const char* name : {"K1", "K2", "K3"}) summons.unitToSummon.emplace_back(&world().CreateEntity(name));
  // With three kinds the index runs from 0 to 2: 1 + 0 - 1 = 0 gives K1 and 2 + 1 - 1 = 2 gives
  // K3. In the last three rows the plain int sum would leave the range of int, so clamping only
  // the finished result would come too late.
  const struct {
    int baseUpgrade, baseUnit;
    const char* kind;
  } rows[] = {{1, 0, "K1"}, {2, 1, "K3"}, {INT_MIN, -1, "K1"}, {INT_MIN, INT_MIN, "K1"}, {INT_MAX, INT_MAX, "K3"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.baseUpgrade) + " + " + std::to_string(r.baseUnit));
    SaveManager::SetBaseUpgradeLevel(r.baseUpgrade);
    SaveManager::SetBaseUnitLevel(r.baseUnit);
    ASSERT_NE(summons.Current(), nullptr);
    EXPECT_EQ(summons.Current()->name(), r.kind);
  }
}

TEST_F(UpgradePanelTest, SummonWithEverySlotTakenShowsTheTutorialOnlyWithAPairAndTakesNoGold) {
  // Static so that the lambda below can count without capturing anything. It keeps its value if
  // the test runs again in one process, hence the reset on the next line.
  static int shown = 0;
  shown = 0;
  UnitLevel u = Level(100, 2);
  // Kinds 1 and 2 fill both slots without making an equal pair.
  Place(u, 0, 1);
  Place(u, 1, 2);
  u.panel->UpdateAllDisplays();
  EXPECT_TRUE(Shown(u.panel->playerUpgradeSetting->disabledContent));
  u.panel->UpgradePlayer();  // no tutorial in the scene: nothing happens
  // The hook is plugged for the whole program; later scene loads need it back.
  const auto plugged = std::exchange(UpgradeCanvas::showMergeTutorial, [] { ++shown; });
  u.panel->UpgradePlayer();  // no equal pair to show
  EXPECT_EQ(shown, 0);
  // Swapping the second unit for another of kind 1 makes the pair that the tutorial needs.
  world().Destroy(*u.spots[1]->occupant);
  Place(u, 1, 1);
  u.panel->UpgradePlayer();
  // No check that returns early may stand between the exchange and this line, or the counting hook
  // would stay plugged for later tests.
  UpgradeCanvas::showMergeTutorial = plugged;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(SaveManager::Gold(), 100);
}

TEST_F(UpgradePanelTest, EnemyAndBaseNeedAUnitOnASlot) {
  UnitLevel u = Level(500);
  u.panel->UpgradeEnemy();
  u.panel->UpgradeBase();
  // Gold alone is not enough: with 500 held and no unit on a slot, both purchases are refused.
  EXPECT_EQ(SaveManager::Gold(), 500);
  Place(u, 0, 1);
  Place(u, 1, 3);
  int enemyUps = 0;
  u.panel->onEnemyUpgrade.Add([&] { ++enemyUps; });
  u.panel->UpgradeEnemy();
  EXPECT_EQ(SaveManager::EnemyUpgradeLevel(), 2);
  EXPECT_EQ(enemyUps, 1);
  u.panel->UpgradeBase();  // base level 2: summons make kind 2, the kind-1 unit is raised
  EXPECT_EQ(SaveManager::BaseUpgradeLevel(), 2);
  EXPECT_EQ(SaveManager::Gold(), 500 - 50 - 30);
  // Only the unit below the new summon kind is raised. The one of kind 3 is already above it and
  // stays.
  EXPECT_EQ(Kinds(u), (std::vector<int>{2, 3, -1}));
}

TEST_F(UpgradePanelTest, EachButtonTapsTheHapticsWhetherOrNotItBuys) {
  UnitLevel u = Level(60);
  Place(u, 0, 1);
  u.panel->UpgradeBase();  // no haptics controller in the scene: nothing to tap, nothing breaks
  EXPECT_EQ(SaveManager::Gold(), 30);
  world().BeginBuild();
  Entity& e = world().CreateEntity("Haptics");
  // With no cooldown, presses that follow each other within one frame can each give a tap.
  e.AddComponent<HapticsController>().cooldown = 0;
  world().EndBuild({&e});
  const auto& taps = *dynamic_cast<LocalHaptics*>(engine_->Find<Haptics>());
  struct Case {
    void (UpgradeCanvas::*press)();
    int goldAfter;  // 30 to start with
  };
  // Gold goes 30 - 10 = 20 for the first summon and 20 - 20 = 0 for the second. With the unit
  // placed earlier these fill the three slots, so the last press buys nothing.
  const Case cases[] = {
      {&UpgradeCanvas::UpgradePlayer, 20},  // bought
      {&UpgradeCanvas::UpgradeEnemy, 20},   // 50: too dear
      {&UpgradeCanvas::UpgradeBase, 20},    // 60: too dear
      {&UpgradeCanvas::UpgradePlayer, 0},   // bought
      {&UpgradeCanvas::UpgradePlayer, 0},   // every slot full
  };
  // Counted from here, so taps made earlier do not matter; each press must then add exactly one.
  size_t expected = taps.Count();
  for (const Case& c : cases) {
    (u.panel->*c.press)();
    EXPECT_EQ(taps.Count(), ++expected);
    EXPECT_EQ(SaveManager::Gold(), c.goldAfter);
  }
}

TEST_F(UpgradePanelTest, AWatchedVideoGivesItsUpgradeFreeAndNamesThePanelAsItsCaller) {
  // Each case must raise its own level by one and leave the other two at 1.
  struct Case {
    const char* name;
    void (UpgradeCanvas::*video)();
    int summons, enemy, base;  // levels after the video
  };
  const Case cases[] = {
      {"summon", &UpgradeCanvas::PlayerUpgradeRV, 2, 1, 1},
      {"enemy", &UpgradeCanvas::EnemyUpgradeRV, 1, 2, 1},
      {"base", &UpgradeCanvas::BaseUpgradeRV, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    SaveManager::SetPlayerUpgradeLevel(1);
    SaveManager::SetEnemyUpgradeLevel(1);
    SaveManager::SetBaseUpgradeLevel(1);
    MakeKit();
    auto& ads = VelmManager::instance->entity().AddComponent<ScriptedAds>();
    // With no gold at all, an upgrade can only have come from the video.
    UnitLevel u = Level(0);
    // The enemy and base upgrades need a unit on a slot.
    Place(u, 0, 1);
    (u.panel->*c.video)();
    EXPECT_EQ(ads.owner, u.panel);  // a callback whose panel is gone is dropped by the service
    EXPECT_EQ(SaveManager::PlayerUpgradeLevel(), c.summons);
    EXPECT_EQ(SaveManager::EnemyUpgradeLevel(), c.enemy);
    EXPECT_EQ(SaveManager::BaseUpgradeLevel(), c.base);
    EXPECT_EQ(SaveManager::Gold(), 0);
  }
}

TEST_F(UpgradePanelTest, EnemyCostsOfFourEntriesSellFourLevels) {
  UnitLevel u = Level(100000);
  Place(u, 0, 1);
  // Four presses buy, taking the level from 1 to 5, and the last two find no price left. The
  // 100000 gold far exceeds the total of 500, so gold is never the limit.
  for (int i = 0; i < 6; ++i) u.panel->UpgradeEnemy();
  EXPECT_EQ(SaveManager::EnemyUpgradeLevel(), 5);
  EXPECT_EQ(TextOf(u.panel->enemyUpgradeSetting->costDisplay), "MAXED");
  EXPECT_FALSE(Shown(u.panel->enemyUpgradeSetting->rvContent));
}

TEST_F(UpgradePanelTest, ABaseUnitPurchaseRaisesTheWeakerUnitsOnTheSlots) {
  SaveManager::SetCurrentLevel(2);
  SaveManager::SetCurrentDiamonds(20);
  BaseUpgradeCostObj& prices = BaseCosts();
  BaseUpgradeValuesObj& values = Values();
  UpgradeCostObj& weights = Costs();
  // Must be set before Level(), which builds the level that this adds the base upgrades to. The
  // lambda holds local variables by reference, so it may run only while this test does.
  extraSetup_ = [&](TestLevel& t) { AddBaseUpgrades(t, weights, prices, values); };
  UnitLevel u = Level(0, 3);
  Place(u, 0, 1);
  Place(u, 1, 3);
  u.level.baseUpgrades->UpgradeBaseUnit();
  EXPECT_EQ(SaveManager::BaseUnitLevel(), 1);
  // The first base unit price is 5 diamonds: 20 - 5 = 15.
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 15);
  EXPECT_EQ(Kinds(u), (std::vector<int>{2, 3, -1}));  // summons now make kind 2
}

}  // namespace
}  // namespace mf::test
