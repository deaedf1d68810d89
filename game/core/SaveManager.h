// The single gateway between the game and the preference store: one static property per
// stored value (read straight from the store, written straight to it; nothing cached), the
// indexed slot and unlock accessors, and the composite reset/add operations. Every key, its
// type and its default is one row of MF_SAVE_KEYS below; the properties and the resets are
// made from that table. Additions made here saturate at the int range instead of wrapping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mf {

/// One stored value: its literal key and what a read gives while the key was never written.
template <class T>
struct SaveKey {
  const char* key;
  T def;
};

/// Stored ints keyed by a prefix and a decimal index ("SavedUnitSpot12"). The key text of
/// each index is built once and kept: the slots are written every frame.
class SaveKeyFamily {
 public:
  /// Indices below this keep their key text; others are built on each use.
  static constexpr int kKeptIndices = 4096;

  SaveKeyFamily(const char* prefix, int def) : prefix(prefix), def(def) {}
  /// The key of `index`. Transient: valid until the next call.
  [[nodiscard]] std::string_view Key(int index) const;

  const char* prefix;
  int def;

 private:
  mutable std::vector<std::string> kept_;
  mutable std::string scratch_;
};

// The key table: type, key (the property has the same name), default.
#define MF_SAVE_KEYS(X)                                                                            \
  X(const char*, LevelToLoad, "Level001")   /* level scene loaded at start-up and on advance */    \
  X(int, CurrentLevel, 1)                   /* 1-based stage number */                             \
  X(int, PlayerUpgradeLevel, 1)             /* summons bought this level + 1 */                    \
  X(int, EnemyUpgradeLevel, 1)                                                                     \
  X(int, BaseUpgradeLevel, 1)                                                                      \
  X(int, Gold, 8)                                                                                  \
  X(int, CurrentStageProgress, 0)           /* gold earned toward this level's goal */             \
  X(int, DiamondsToGive, 0)                 /* reward of the level just won, offered next level */ \
  X(int, CurrentDiamonds, 0)                                                                       \
  X(int, IncomeLevel, 0)                    /* the six permanent base upgrades */                  \
  X(int, BaseUnitLevel, 0)                                                                         \
  X(int, ClickPowerLevel, 0)                                                                       \
  X(int, GemEnemyRateLevel, 0)                                                                     \
  X(int, EnemyRateUpLevel, 0)                                                                      \
  X(int, EliteEnemyGemLevel, 0)                                                                    \
  X(int, MergeTutDone, 0)                                                                          \
  X(int, GoldResetDone, 0)                  /* this level's starting gold is set */                \
  X(int, JustWon, 0)                        /* set on every advance, read by nothing */            \
  X(int, PlayerUpgradeDeficit, 0)           /* 0 or less: how far a price lags the tier */         \
  X(int, EnemyUpgradeDeficit, 0)                                                                   \
  X(int, BaseUnitUpgradeDeficit, 0)                                                                \
  X(int, SpeedUpTutShowed, 0)                                                                      \
  X(int, UpgradeTutShowed, 0)                                                                      \
  X(float, RVGoldMultiplier, 1.0f)          /* kill gold factor while the gold boost runs */       \
  X(int, VibrationDisabled, 0)                                                                     \
  X(int, SoundDisabled, 0)                                                                         \
  X(int, PauseOnFocusLoss, 1)               /* the window pauses while it has no focus */          \
  X(float, TotalBaseLevels, 0.0f)           /* tier weights of all base upgrades bought */

// The levels of the permanent base upgrades, in the panel's order: each row of the panel
// names one by its key, and the resets clear them all.
#define MF_BASE_UPGRADE_KEYS(X) \
  X(IncomeLevel) X(BaseUnitLevel) X(ClickPowerLevel) X(GemEnemyRateLevel) X(EnemyRateUpLevel) X(EliteEnemyGemLevel)

/// What a property of a stored type reads and writes: strings are stored from a view and
/// read as a fresh string.
template <class T>
struct SaveValue {
  using Read = T;
  using Write = T;
};
template <>
struct SaveValue<const char*> {
  using Read = std::string;
  using Write = std::string_view;
};

class SaveManager final {
 public:
  SaveManager() = delete;

  // The rows of the key table, and the two indexed families.
  struct Keys {
#define MF_SAVE_KEY_ROW(Type, Name, Default) \
  static constexpr SaveKey<Type> Name{#Name, Default};
    MF_SAVE_KEYS(MF_SAVE_KEY_ROW)
#undef MF_SAVE_KEY_ROW
    /// Unit kind id on a slot; -1 means empty.
    static inline const SaveKeyFamily SavedUnitSpot{"SavedUnitSpot", -1};
    /// 1 once a merge produced that unit kind.
    static inline const SaveKeyFamily UnitUnlocked{"UnitUnlocked", 0};
  };

  /// The level scene of a fresh store, and of a full reset.
  static constexpr const char* kFirstLevel = Keys::LevelToLoad.def;

  // Slots and unit kinds that the bulk resets cover.
  static constexpr int kResetSpotCount = 99;
  static constexpr int kResetUnlockCount = 999;

  // One property per key: Gold() reads, SetGold(v) writes.
#define MF_SAVE_PROPERTY(Type, Name, Default)                                     \
  [[nodiscard]] static SaveValue<Type>::Read Name() { return Get(Keys::Name); } \
  static void Set##Name(SaveValue<Type>::Write value) { Set(Keys::Name, value); }
  MF_SAVE_KEYS(MF_SAVE_PROPERTY)
#undef MF_SAVE_PROPERTY

  /// Unit kind id on slot `index`; -1 means empty.
  [[nodiscard]] static int GetSavedUnitSpot(int index);
  static void SetSavedUnitSpot(int index, int id);
  /// 1 once a merge produced unit kind `id`, else 0.
  [[nodiscard]] static int GetUnitUnlocked(int id);
  static void SetUnitUnlocked(int id, int state);

  /// The level of the permanent upgrade stored under `key` (the key a base-upgrade row
  /// names), 0 while never written.
  [[nodiscard]] static int UpgradeLevel(std::string_view key);
  static void SetUpgradeLevel(std::string_view key, int level);
  /// Whether `key` is a key of the table above (of any type).
  [[nodiscard]] static bool IsKey(std::string_view key);
  /// Whether `key` is one of MF_BASE_UPGRADE_KEYS.
  [[nodiscard]] static bool IsBaseUpgradeKey(std::string_view key);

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

  /// The development commands add currency through a level's live panel: the gold and
  /// diamond panels plug these in, and each answers false while its panel is absent.
  static inline bool (*addGoldThroughPanel)(int amount) = nullptr;
  static inline bool (*addDiamondsThroughPanel)(int amount) = nullptr;
  /// The hook a panel plugs in: adds through `Panel::instance` while that panel is live.
  template <class Panel, void (Panel::*Add)(int)>
  static bool AddThroughPanel(int amount) {
    Panel* panel = Panel::instance.get();
    if (!panel) return false;
    (panel->*Add)(amount);
    return true;
  }

 private:
  [[nodiscard]] static int Get(const SaveKey<int>& k);
  [[nodiscard]] static float Get(const SaveKey<float>& k);
  [[nodiscard]] static std::string Get(const SaveKey<const char*>& k);
  static void Set(const SaveKey<int>& k, int value);
  static void Set(const SaveKey<float>& k, float value);
  static void Set(const SaveKey<const char*>& k, std::string_view value);
  /// Writes the key's default: what every reset does.
  template <class T>
  static void Reset(const SaveKey<T>& k) {
    Set(k, k.def);
  }
};

}  // namespace mf
