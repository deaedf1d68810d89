/*
 * Maps each named value to a key of the current engine's preference store and builds the bulk
 * resets out of the single setters. Gold and diamonds are added through their panels when these
 * exist, otherwise directly in the store. The composite operations are also registered as named
 * commands at static initialisation.
 */
#include "game/state/SaveManager.h"

#include "game/economy/DiamondsCanvas.h"
#include "game/economy/GoldCanvas.h"
#include "platform/core/Engine.h"
#include "platform/core/StaticCommands.h"
#include "platform/log/Log.h"
#include "platform/numbers/Numbers.h"
#include "platform/store/PreferenceStore.h"

namespace mf {
namespace {
PreferenceStore& Store() { return Engine::Current().store(); }
}  // namespace

// The name serves as both method and store key: MF_SAVE_INT(Gold, 8) makes Gold(), which reads
// "Gold" and falls back to 8, and SetGold(), which writes it. Renaming an entry therefore changes
// its key, and a value saved under the old name is no longer found.
#define MF_SAVE_INT(Name, Default)                                           \
  int SaveManager::Name() { return Store().GetInt(#Name, Default); }         \
  void SaveManager::Set##Name(int value) { Store().SetInt(#Name, value); }
// The resets repeat these defaults as literals, for example 1 for the upgrade levels and 8 for
// gold, so a changed default has to be changed there too.
MF_SAVE_INT(CurrentLevel, 1)
MF_SAVE_INT(PlayerUpgradeLevel, 1)
MF_SAVE_INT(EnemyUpgradeLevel, 1)
MF_SAVE_INT(BaseUpgradeLevel, 1)
MF_SAVE_INT(Gold, 8)
MF_SAVE_INT(CurrentStageProgress, 0)
MF_SAVE_INT(DiamondsToGive, 0)
MF_SAVE_INT(CurrentDiamonds, 0)
MF_SAVE_INT(IncomeLevel, 0)
MF_SAVE_INT(BaseUnitLevel, 0)
MF_SAVE_INT(ClickPowerLevel, 0)
MF_SAVE_INT(GemEnemyRateLevel, 0)
MF_SAVE_INT(EnemyRateUpLevel, 0)
MF_SAVE_INT(EliteEnemyGemLevel, 0)
MF_SAVE_INT(MergeTutDone, 0)
MF_SAVE_INT(GoldResetDone, 0)
MF_SAVE_INT(JustWon, 0)
MF_SAVE_INT(PlayerUpgradeDeficit, 0)
MF_SAVE_INT(EnemyUpgradeDeficit, 0)
MF_SAVE_INT(BaseUnitUpgradeDeficit, 0)
MF_SAVE_INT(SpeedUpTutShowed, 0)
MF_SAVE_INT(UpgradeTutShowed, 0)
MF_SAVE_INT(VibrationDisabled, 0)
MF_SAVE_INT(SoundDisabled, 0)
#undef MF_SAVE_INT

std::string SaveManager::LevelToLoad() { return Store().GetString("LevelToLoad", kFirstLevel); }
void SaveManager::SetLevelToLoad(std::string_view value) { Store().SetString("LevelToLoad", value); }
float SaveManager::RVGoldMultiplier() { return Store().GetFloat("RVGoldMultiplier", 1.0f); }
void SaveManager::SetRVGoldMultiplier(float value) { Store().SetFloat("RVGoldMultiplier", value); }
float SaveManager::TotalBaseLevels() { return Store().GetFloat("TotalBaseLevels", 0.0f); }
void SaveManager::SetTotalBaseLevels(float value) { Store().SetFloat("TotalBaseLevels", value); }

// Slot 3 is stored under "SavedUnitSpot3". The default of -1 keeps an empty slot distinct from
// unit kind 0.
int SaveManager::GetSavedUnitSpot(int index) { return Store().GetInt("SavedUnitSpot" + Numbers::IntText(index), -1); }
void SaveManager::SetSavedUnitSpot(int index, int id) { Store().SetInt("SavedUnitSpot" + Numbers::IntText(index), id); }
int SaveManager::GetUnitUnlocked(int id) { return Store().GetInt("UnitUnlocked" + Numbers::IntText(id), 0); }
void SaveManager::SetUnitUnlocked(int id, int state) { Store().SetInt("UnitUnlocked" + Numbers::IntText(id), state); }

// From 0, one call takes all three deficits to -1 and a second takes them to -2.
void SaveManager::AllUpgradeDeficit() {
  // No lower bound: each base purchase holds back one more step of the price index.
  SetPlayerUpgradeDeficit(Numbers::SaturatingSub(PlayerUpgradeDeficit(), 1));
  SetEnemyUpgradeDeficit(Numbers::SaturatingSub(EnemyUpgradeDeficit(), 1));
  SetBaseUnitUpgradeDeficit(Numbers::SaturatingSub(BaseUnitUpgradeDeficit(), 1));
}

void SaveManager::AddGold() {
  // A gain through the gold panel also counts toward the stage goal; the fallback changes only the
  // stored gold.
  if (GoldCanvas::instance) GoldCanvas::instance->AddGold(100000);
  else SetGold(Numbers::SaturatingAdd(Gold(), 1000));
}

void SaveManager::AddDiamonds() {
  if (DiamondsCanvas::instance) DiamondsCanvas::instance->AddDiamonds(1000);
  else SetCurrentDiamonds(Numbers::SaturatingAdd(CurrentDiamonds(), 1000));
}

void SaveManager::ResetUpgrades() {
  SetPlayerUpgradeLevel(1);
  SetEnemyUpgradeLevel(1);
  SetBaseUpgradeLevel(1);
}

void SaveManager::ResetPlayerSpots() {
  Log& log = Engine::Current().log();
  // Covers slots 0 to 98; a slot with a higher index would keep its unit, so the constant must
  // stay above the highest slot in use.
  for (int i = 0; i < kResetSpotCount; ++i) {
    log.Info("reset");
    SetSavedUnitSpot(i, -1);
  }
}

void SaveManager::ResetBaseUpgrades() {
  SetIncomeLevel(0);
  SetBaseUnitLevel(0);
  SetClickPowerLevel(0);
  SetGemEnemyRateLevel(0);
  SetEnemyRateUpLevel(0);
  SetEliteEnemyGemLevel(0);
}

void SaveManager::ResetDeficit() {
  SetPlayerUpgradeDeficit(0);
  SetEnemyUpgradeDeficit(0);
  SetBaseUnitUpgradeDeficit(0);
}

void SaveManager::ResetUnitUnlocked() {
  // Clears ids 0 to 998, writing a 0 even for kinds that were never unlocked.
  for (int id = 0; id < kResetUnlockCount; ++id) SetUnitUnlocked(id, 0);
}

void SaveManager::ResetAll() {
  // Leaves JustWon, RVGoldMultiplier and the two settings as they are.
  SetLevelToLoad(kFirstLevel);
  SetCurrentLevel(1);
  SetGold(8);
  SetCurrentStageProgress(0);
  ResetUpgrades();
  SetDiamondsToGive(0);
  ResetPlayerSpots();
  ResetBaseUpgrades();
  SetMergeTutDone(0);
  // With the flag at 0, the next LevelManager to wake replaces the 8 gold written above with the
  // level's starting gold.
  SetGoldResetDone(0);
  ResetDeficit();
  SetCurrentDiamonds(0);
  SetSpeedUpTutShowed(0);
  SetUpgradeTutShowed(0);
  ResetUnitUnlocked();
  // ResetBaseUpgrades leaves this running sum alone, so the full reset clears it separately.
  SetTotalBaseLevels(0.0f);
}

namespace {
// The development commands, callable by name from the automation driver.
const bool kCommands = [] {
  // Registering stores only names and addresses; the store is first touched when a command is
  // called, and an engine must be current by then.
  StaticCommands::Add("SaveManager.AllUpgradeDeficit", &SaveManager::AllUpgradeDeficit);
  StaticCommands::Add("SaveManager.AddGold", &SaveManager::AddGold);
  StaticCommands::Add("SaveManager.AddDiamonds", &SaveManager::AddDiamonds);
  StaticCommands::Add("SaveManager.ResetUpgrades", &SaveManager::ResetUpgrades);
  StaticCommands::Add("SaveManager.ResetPlayerSpots", &SaveManager::ResetPlayerSpots);
  StaticCommands::Add("SaveManager.ResetBaseUpgrades", &SaveManager::ResetBaseUpgrades);
  StaticCommands::Add("SaveManager.ResetDeficit", &SaveManager::ResetDeficit);
  StaticCommands::Add("SaveManager.ResetUnitUnlocked", &SaveManager::ResetUnitUnlocked);
  StaticCommands::Add("SaveManager.ResetAll", &SaveManager::ResetAll);
  return true;
}();
}  // namespace

}  // namespace mf
