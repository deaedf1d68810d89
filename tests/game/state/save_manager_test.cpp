// The stored game state: defaults of a fresh store, the composite operations and the
// development commands.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "game/core/SaveManager.h"
#include "platform/core/StaticCommands.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

using SaveManagerTest = GameTest;

// Checks the stored state through two doors: the SaveManager accessors and the raw store under the
// literal key text, so a changed key that would orphan existing saves fails here. One table of int
// keys, each row holding a getter, a setter and a default, drives both the fresh-store test and
// the full reset. The other tests cover indexed keys, the deficits, partial resets and the
// currency commands, whose effect depends on whether a level is present. Each test expects to
// begin with an empty store.
struct IntKey {
  const char* key;
  int (*get)();
  void (*set)(int);
  int def;
};

// One name yields the key text and both accessors: KEY(Gold, 8) becomes IntKey{"Gold",
// &SaveManager::Gold, &SaveManager::SetGold, 8}. The key must therefore be spelled exactly like
// its getter.
#define KEY(Name, Def) IntKey{#Name, &SaveManager::Name, &SaveManager::Set##Name, Def}
const IntKey kIntKeys[] = {
    KEY(CurrentLevel, 1),       KEY(PlayerUpgradeLevel, 1),  KEY(EnemyUpgradeLevel, 1),
    KEY(BaseUpgradeLevel, 1),   KEY(Gold, 8),                KEY(CurrentStageProgress, 0),
    KEY(DiamondsToGive, 0),     KEY(CurrentDiamonds, 0),     KEY(IncomeLevel, 0),
    KEY(BaseUnitLevel, 0),      KEY(ClickPowerLevel, 0),     KEY(GemEnemyRateLevel, 0),
    KEY(EnemyRateUpLevel, 0),   KEY(EliteEnemyGemLevel, 0),  KEY(MergeTutDone, 0),
    KEY(GoldResetDone, 0),      KEY(JustWon, 0),             KEY(PlayerUpgradeDeficit, 0),
    KEY(EnemyUpgradeDeficit, 0), KEY(BaseUnitUpgradeDeficit, 0), KEY(SpeedUpTutShowed, 0),
    KEY(UpgradeTutShowed, 0),   KEY(VibrationDisabled, 0),   KEY(SoundDisabled, 0),
};
#undef KEY

TEST_F(SaveManagerTest, FreshStoreReadsTheDefaultsAndWritesUnderTheLiteralKeys) {
  for (const IntKey& k : kIntKeys) {
    EXPECT_EQ(k.get(), k.def) << k.key;
    // The value differs from the default, and -99 stands for a key that is not there, so a write
    // under another name cannot pass.
    k.set(k.def + 40);
    EXPECT_EQ(store().GetInt(k.key, -99), k.def + 40) << k.key;
  }
  EXPECT_EQ(SaveManager::LevelToLoad(), "Level001");
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(SaveManager::TotalBaseLevels(), 0.0f);
  for (int i : {0, 12, 98, 99, 500}) EXPECT_EQ(SaveManager::GetSavedUnitSpot(i), -1) << i;
  for (int id : {0, 3, 998}) EXPECT_EQ(SaveManager::GetUnitUnlocked(id), 0) << id;
  SaveManager::SetSavedUnitSpot(12, 4);
  SaveManager::SetUnitUnlocked(3, 1);
  EXPECT_EQ(store().GetInt("SavedUnitSpot12"), 4);
  EXPECT_EQ(store().GetInt("UnitUnlocked3"), 1);
}

// The key text of an index is kept after its first use; indices outside the kept range are
// built each time into one buffer, which must not disturb the kept ones.
TEST_F(SaveManagerTest, IndexedKeysAreThePrefixAndTheDecimalIndex) {
  // INT_MIN is the hard case for building digits: its positive counterpart does not fit in an int,
  // so negating it first would overflow.
  const std::pair<int, const char*> cases[] = {
      {0, "SavedUnitSpot0"},       {12, "SavedUnitSpot12"},         {4095, "SavedUnitSpot4095"},
      {4096, "SavedUnitSpot4096"}, {100000, "SavedUnitSpot100000"}, {-1, "SavedUnitSpot-1"},
      {INT_MIN, "SavedUnitSpot-2147483648"}};
  int id = 0;
  // All ids are written before any is read. If building one key damaged the text of another, two
  // indices would share an entry and the second loop would read a wrong id.
  for (const auto& [index, key] : cases) SaveManager::SetSavedUnitSpot(index, ++id);
  id = 0;
  for (const auto& [index, key] : cases) {
    ++id;
    EXPECT_EQ(store().GetInt(key, -99), id) << key;
    EXPECT_EQ(SaveManager::GetSavedUnitSpot(index), id) << key;
  }
  SaveManager::SetUnitUnlocked(7, 1);
  EXPECT_EQ(store().GetInt("UnitUnlocked7"), 1);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(7), -1);  // each family keeps its own texts
}

TEST_F(SaveManagerTest, BasePurchasesLowerEveryDeficitWithoutBound) {
  for (int purchase = 0; purchase < 3; ++purchase) {
    SaveManager::AllUpgradeDeficit();  // as each base-upgrade purchase begins
    SaveManager::SetIncomeLevel(SaveManager::IncomeLevel() + 1);
  }
  EXPECT_EQ(SaveManager::PlayerUpgradeDeficit(), -3);
  EXPECT_EQ(SaveManager::EnemyUpgradeDeficit(), -3);
  EXPECT_EQ(SaveManager::BaseUnitUpgradeDeficit(), -3);
  // One step above the minimum: the first call reaches INT_MIN and the second has to stay there.
  SaveManager::SetPlayerUpgradeDeficit(INT_MIN + 1);
  SaveManager::AllUpgradeDeficit();
  SaveManager::AllUpgradeDeficit();
  EXPECT_EQ(SaveManager::PlayerUpgradeDeficit(), INT_MIN);  // saturates, never wraps
  // The enemy deficit stands at -5 by now, -3 from the purchases and -2 from the two calls above,
  // so the 0 below comes from the reset.
  SaveManager::ResetDeficit();
  EXPECT_EQ(SaveManager::EnemyUpgradeDeficit(), 0);
}

// Slot 99 lies just past the range and keeps its 5. The log has one reset entry for each slot from
// 0 to 98, 99 in all.
TEST_F(SaveManagerTest, ResetPlayerSpotsCoversSlotsZeroTo98) {
  for (int i : {0, 50, 98, 99}) SaveManager::SetSavedUnitSpot(i, 5);
  SaveManager::ResetPlayerSpots();
  for (int i : {0, 50, 98}) EXPECT_EQ(SaveManager::GetSavedUnitSpot(i), -1) << i;
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(99), 5);
  EXPECT_EQ(log().Count("reset"), 99u);
}

TEST_F(SaveManagerTest, ResetAllMakesAFreshPlayerButKeepsSettings) {
  // Moves every key off its default, for example Gold from 8 to 15, so a key that was reset can be
  // told from one that was kept.
  for (const IntKey& k : kIntKeys) k.set(k.def + 7);
  SaveManager::SetLevelToLoad("Level003");
  SaveManager::SetRVGoldMultiplier(3.0f);
  SaveManager::SetTotalBaseLevels(4.5f);
  SaveManager::SetUnitUnlocked(998, 1);
  // Unit ids are cleared up to 998; 999 is outside the range and keeps its value.
  SaveManager::SetUnitUnlocked(999, 1);
  SaveManager::SetSavedUnitSpot(3, 2);

  SaveManager::ResetAll();

  // These three int keys survive a full reset, and so does the gold multiplier checked below,
  // which is not in the table.
  const std::set<std::string> kept = {"JustWon", "VibrationDisabled", "SoundDisabled"};
  for (const IntKey& k : kIntKeys) EXPECT_EQ(k.get(), kept.count(k.key) ? k.def + 7 : k.def) << k.key;
  EXPECT_EQ(SaveManager::LevelToLoad(), "Level001");
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 3.0f);
  EXPECT_FLOAT_EQ(SaveManager::TotalBaseLevels(), 0.0f);
  EXPECT_EQ(SaveManager::GetUnitUnlocked(998), 0);
  EXPECT_EQ(SaveManager::GetUnitUnlocked(999), 1);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(3), -1);
}

// Without a level the command adds 1000 straight to the store, 50 to 1050, and the stage progress
// stays at 0. With a level it goes through the gold panel, which adds 100000 to both gold and
// progress. Diamonds grow by 1000 either way.
TEST_F(SaveManagerTest, AddGoldGoesThroughThePanelWhenThereIsOne) {
  SaveManager::SetGold(50);
  SaveManager::AddGold();
  EXPECT_EQ(SaveManager::Gold(), 1050);
  EXPECT_EQ(SaveManager::CurrentStageProgress(), 0);
  SaveManager::SetCurrentDiamonds(2);
  SaveManager::AddDiamonds();
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 1002);

  // Keeps the 1050 gold when the level is built; otherwise the starting amount would replace it
  // and the sums below would not hold.
  SaveManager::SetGoldResetDone(1);
  MakeLevel(Costs(), List({1.0f}), 1000000);
  SaveManager::AddGold();
  EXPECT_EQ(SaveManager::Gold(), 101050);
  EXPECT_EQ(SaveManager::CurrentStageProgress(), 100000);
  SaveManager::AddDiamonds();
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 2002);

  world().Clear();  // the level is gone: the commands add to the store again
  SaveManager::AddGold();
  EXPECT_EQ(SaveManager::Gold(), 102050);
  EXPECT_EQ(SaveManager::CurrentStageProgress(), 100000);
}

// Adding 1000 to INT_MAX - 5 does not fit in an int, and signed overflow is undefined, so the sum
// has to be clamped to INT_MAX.
TEST_F(SaveManagerTest, AddGoldSaturatesAtTheIntRange) {
  SaveManager::SetGold(INT_MAX - 5);
  SaveManager::AddGold();
  EXPECT_EQ(SaveManager::Gold(), INT_MAX);
}

// Commands are found by text at run time, so a renamed or unregistered one still compiles and
// shows up only here.
TEST_F(SaveManagerTest, DevelopmentCommandsAreCallableByName) {
  for (const char* name : {"SaveManager.AllUpgradeDeficit", "SaveManager.AddGold", "SaveManager.AddDiamonds",
                           "SaveManager.ResetUpgrades", "SaveManager.ResetPlayerSpots",
                           "SaveManager.ResetBaseUpgrades", "SaveManager.ResetDeficit",
                           "SaveManager.ResetUnitUnlocked", "SaveManager.ResetAll"})
    EXPECT_NE(StaticCommands::Find(name), nullptr) << name;
  // Calling the found command, not just finding it, shows that the name leads to the right
  // function: level 9 goes back to 1.
  SaveManager::SetCurrentLevel(9);
  (*StaticCommands::Find("SaveManager.ResetAll"))();
  EXPECT_EQ(SaveManager::CurrentLevel(), 1);
}

}  // namespace
}  // namespace mf::test
