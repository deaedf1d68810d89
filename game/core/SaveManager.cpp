/*
 * Reads and writes the player's progress straight in the current engine's preference store, so an
 * engine must exist before any accessor is called. Typed overloads of Get and Set carry the
 * properties made from the key table, while the indexed families first build their key text and
 * then use the same store. The bulk operations are chains of such single writes. At start-up they
 * are also registered by name as commands.
 */
#include "game/core/SaveManager.h"

#include "platform/core/Engine.h"
#include "platform/core/StaticCommands.h"
#include "platform/log/Log.h"
#include "platform/numbers/Numbers.h"
#include "platform/store/PreferenceStore.h"

namespace mf {
namespace {
PreferenceStore& Store() { return Engine::Current().store(); }
}  // namespace

// Out-of-range indices share one scratch string, so the next such call overwrites the text. Kept
// keys live in a vector whose growth may move them, which ends earlier views as well.
std::string_view SaveKeyFamily::Key(int index) const {
  if (index < 0 || index >= kKeptIndices) {
    scratch_ = prefix + Numbers::IntText(index);
    return scratch_;
  }
  // Fills the gap from the current size, so the position in the vector equals the index: a first
  // request for 12 builds keys 0 to 12.
  for (int i = int(kept_.size()); i <= index; ++i) kept_.push_back(prefix + Numbers::IntText(i));
  return kept_[size_t(index)];
}

int SaveManager::Get(const SaveKey<int>& k) { return Store().GetInt(k.key, k.def); }
float SaveManager::Get(const SaveKey<float>& k) { return Store().GetFloat(k.key, k.def); }
std::string SaveManager::Get(const SaveKey<const char*>& k) { return Store().GetString(k.key, k.def); }
void SaveManager::Set(const SaveKey<int>& k, int value) { Store().SetInt(k.key, value); }
void SaveManager::Set(const SaveKey<float>& k, float value) { Store().SetFloat(k.key, value); }
void SaveManager::Set(const SaveKey<const char*>& k, std::string_view value) { Store().SetString(k.key, value); }

int SaveManager::GetSavedUnitSpot(int index) {
  return Store().GetInt(Keys::SavedUnitSpot.Key(index), Keys::SavedUnitSpot.def);
}
void SaveManager::SetSavedUnitSpot(int index, int id) { Store().SetInt(Keys::SavedUnitSpot.Key(index), id); }
int SaveManager::GetUnitUnlocked(int id) { return Store().GetInt(Keys::UnitUnlocked.Key(id), Keys::UnitUnlocked.def); }
void SaveManager::SetUnitUnlocked(int id, int state) { Store().SetInt(Keys::UnitUnlocked.Key(id), state); }

// The key comes as text, without its table row; the fallback 0 equals the default of the six base
// upgrade rows.
int SaveManager::UpgradeLevel(std::string_view key) { return Store().GetInt(key, 0); }
void SaveManager::SetUpgradeLevel(std::string_view key, int level) { Store().SetInt(key, level); }

bool SaveManager::IsKey(std::string_view key) {
#define MF_IS_KEY(Type, Name, Default) \
  if (key == Keys::Name.key) return true;
  // Expands to one comparison per table row. Keys of the indexed families have no row, so
  // "SavedUnitSpot3" gives false.
  MF_SAVE_KEYS(MF_IS_KEY)
#undef MF_IS_KEY
  return false;
}

bool SaveManager::IsBaseUpgradeKey(std::string_view key) {
#define MF_IS_BASE_UPGRADE_KEY(Name) \
  if (key == Keys::Name.key) return true;
  MF_BASE_UPGRADE_KEYS(MF_IS_BASE_UPGRADE_KEY)
#undef MF_IS_BASE_UPGRADE_KEY
  return false;
}

// Lowers all three deficits by one: two calls on a fresh store leave each at -2. UpgradeCostObj
// adds the deficit to the tier, so a tier that rises by one meanwhile leaves the price index where
// it was.
void SaveManager::AllUpgradeDeficit() {
  // No lower bound: each base purchase holds back one more step of the price index.
  SetPlayerUpgradeDeficit(Numbers::SaturatingSub(PlayerUpgradeDeficit(), 1));
  SetEnemyUpgradeDeficit(Numbers::SaturatingSub(EnemyUpgradeDeficit(), 1));
  SetBaseUnitUpgradeDeficit(Numbers::SaturatingSub(BaseUnitUpgradeDeficit(), 1));
}

void SaveManager::AddGold() {
  // The return keeps the two paths exclusive. The store is written directly only when no hook is
  // plugged in or the hook answers false.
  if (addGoldThroughPanel && addGoldThroughPanel(100000)) return;
  SetGold(Numbers::SaturatingAdd(Gold(), 1000));
}

void SaveManager::AddDiamonds() {
  if (addDiamondsThroughPanel && addDiamondsThroughPanel(1000)) return;
  SetCurrentDiamonds(Numbers::SaturatingAdd(CurrentDiamonds(), 1000));
}

void SaveManager::ResetUpgrades() {
  Reset(Keys::PlayerUpgradeLevel);
  Reset(Keys::EnemyUpgradeLevel);
  Reset(Keys::BaseUpgradeLevel);
}

void SaveManager::ResetPlayerSpots() {
  Log& log = Engine::Current().log();
  // Covers slots 0 to 98; a slot saved at 99 or above keeps its unit.
  for (int i = 0; i < kResetSpotCount; ++i) {
    log.Info("reset");
    SetSavedUnitSpot(i, Keys::SavedUnitSpot.def);
  }
}

void SaveManager::ResetBaseUpgrades() {
#define MF_RESET_BASE_UPGRADE(Name) Reset(Keys::Name);
  // Follows the key list, so an upgrade added to MF_BASE_UPGRADE_KEYS is reset here without
  // further change.
  MF_BASE_UPGRADE_KEYS(MF_RESET_BASE_UPGRADE)
#undef MF_RESET_BASE_UPGRADE
}

void SaveManager::ResetDeficit() {
  Reset(Keys::PlayerUpgradeDeficit);
  Reset(Keys::EnemyUpgradeDeficit);
  Reset(Keys::BaseUnitUpgradeDeficit);
}

void SaveManager::ResetUnitUnlocked() {
  // Covers kind ids 0 to 998.
  for (int id = 0; id < kResetUnlockCount; ++id) SetUnitUnlocked(id, Keys::UnitUnlocked.def);
}

void SaveManager::ResetAll() {
  // Every value back to its default, except JustWon, RVGoldMultiplier and the two settings.
  Reset(Keys::LevelToLoad);
  // These calls are listed by hand: a new row in MF_SAVE_KEYS keeps its value through a full reset
  // until it is added here.
  Reset(Keys::CurrentLevel);
  Reset(Keys::Gold);
  Reset(Keys::CurrentStageProgress);
  ResetUpgrades();
  Reset(Keys::DiamondsToGive);
  ResetPlayerSpots();
  ResetBaseUpgrades();
  Reset(Keys::MergeTutDone);
  Reset(Keys::GoldResetDone);
  ResetDeficit();
  Reset(Keys::CurrentDiamonds);
  Reset(Keys::SpeedUpTutShowed);
  Reset(Keys::UpgradeTutShowed);
  ResetUnitUnlocked();
  // Belongs with ResetBaseUpgrades: this total is the price tier in the "UpgradeTier" sample, and
  // would outlive the levels it was summed from.
  Reset(Keys::TotalBaseLevels);
}

namespace {
// The development commands, callable by name from the automation driver.
const bool kCommands = [] {
  // Runs while the program's statics are initialised; the bool exists only to give this code an
  // initialiser to run in. The names are plain text, so renaming a method does not rename its
  // command.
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
