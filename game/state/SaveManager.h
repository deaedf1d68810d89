// The single gateway between the game and the preference store: one static property per
// stored value (read straight from the store, written straight to it; nothing cached), the
// indexed slot and unlock accessors, and the composite reset/add operations. Additions made
// here saturate at the int range instead of wrapping.
#pragma once

#include <string>
#include <string_view>

namespace mf {

class SaveManager final {
 public:
  SaveManager() = delete;

  /// The level scene of a fresh store, and of a full reset.
  static constexpr const char* kFirstLevel = "Level001";

  // Slots and unit kinds that the bulk resets cover.
  static constexpr int kResetSpotCount = 99;
  static constexpr int kResetUnlockCount = 999;

#define MF_SAVE_INT(Name)                 \
  [[nodiscard]] static int Name();        \
  static void Set##Name(int value);
  MF_SAVE_INT(CurrentLevel)
  MF_SAVE_INT(PlayerUpgradeLevel)
  MF_SAVE_INT(EnemyUpgradeLevel)
  MF_SAVE_INT(BaseUpgradeLevel)
  MF_SAVE_INT(Gold)
  MF_SAVE_INT(CurrentStageProgress)
  MF_SAVE_INT(DiamondsToGive)
  MF_SAVE_INT(CurrentDiamonds)
  MF_SAVE_INT(IncomeLevel)
  MF_SAVE_INT(BaseUnitLevel)
  MF_SAVE_INT(ClickPowerLevel)
  MF_SAVE_INT(GemEnemyRateLevel)
  MF_SAVE_INT(EnemyRateUpLevel)
  MF_SAVE_INT(EliteEnemyGemLevel)
  MF_SAVE_INT(MergeTutDone)
  MF_SAVE_INT(GoldResetDone)
  MF_SAVE_INT(JustWon)
  MF_SAVE_INT(PlayerUpgradeDeficit)
  MF_SAVE_INT(EnemyUpgradeDeficit)
  MF_SAVE_INT(BaseUnitUpgradeDeficit)
  MF_SAVE_INT(SpeedUpTutShowed)
  MF_SAVE_INT(UpgradeTutShowed)
  MF_SAVE_INT(VibrationDisabled)
  MF_SAVE_INT(SoundDisabled)
#undef MF_SAVE_INT

  /// Name of the level scene to load at start-up and on level advance ("Level001").
  [[nodiscard]] static std::string LevelToLoad();
  static void SetLevelToLoad(std::string_view value);
  /// Multiplier on kill gold while the rewarded gold boost runs (1.0).
  [[nodiscard]] static float RVGoldMultiplier();
  static void SetRVGoldMultiplier(float value);
  /// Running sum of the tier weights of all base upgrades bought (0.0).
  [[nodiscard]] static float TotalBaseLevels();
  static void SetTotalBaseLevels(float value);

  /// Unit kind id on slot `index`; -1 means empty.
  [[nodiscard]] static int GetSavedUnitSpot(int index);
  static void SetSavedUnitSpot(int index, int id);
  /// 1 once a merge produced unit kind `id`, else 0.
  [[nodiscard]] static int GetUnitUnlocked(int id);
  static void SetUnitUnlocked(int id, int state);

  // Composite operations, each step one store write, in the documented order.
  static void AllUpgradeDeficit();
  static void AddGold();
  static void AddDiamonds();
  static void ResetUpgrades();
  static void ResetPlayerSpots();
  static void ResetBaseUpgrades();
  static void ResetDeficit();
  static void ResetUnitUnlocked();
  static void ResetAll();
};

}  // namespace mf
