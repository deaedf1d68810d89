// One row of the base-upgrade panel: its widgets (level, current and next value, the price
// button's two looks and the stage lock) and what its placement gives it — the store key of
// its level, the names of its lists in the panel's assets, its value format and its unlock
// stage. The panel fills the widgets in and sells the levels; every row behaves alike.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace mf {

class BaseUpgradeContent : public Component {
 public:
  Ref<Entity> levelContent;         // the level caption, shown on every refresh
  Ref<Entity> levelValueContent;    // the value area, shown on every refresh
  Ref<Entity> costDisabledContent;  // the price button when unaffordable (or at the maximum)
  Ref<Entity> costEnabledContent;   // the price button when affordable
  Ref<Text> levelText;              // "Lv 3"
  Ref<Text> costText;               // the price in diamonds, or "MAX"
  Ref<Text> currentValue;
  Ref<Text> nextValue;              // hidden for good once the row is at its maximum
  Ref<Entity> lockedContent;        // the stage lock
  Ref<Entity> unlockedContent;
  Ref<Text> lockedText;             // "Reach Stage 5 to Unlock."
  int levelToUnlock = 0;            // stage from which the row opens; 0: open from the start
  Ref<Entity> arrowContent;         // the arrow between current and next value
  Ref<Entity> maxedContent;         // the badge of a row at its maximum; may be absent

  std::string levelKey;     // the stored int of the row's level ("IncomeLevel")
  std::string costList;     // its diamond prices: a list of the panel's BaseUpgradeCostObj
  std::string valueList;    // its effects by level: a list of the panel's BaseUpgradeValuesObj
  std::string weightList;   // its tier weights: a FloatList of the panel's UpgradeCostObj
  std::string valueFormat = "Text";  // "Multiplier" ("2x"), "Percent" ("+15%") or "Text"
  // A purchase raises the units on the board to the new base kind; the next value stops at
  // the list's end instead of running past it.
  bool upgradesBoard = false;

  /// Buys this row's next level through the panel (a button of a row with no operation of
  /// its own on the panel).
  void Upgrade();
  /// Refreshes this row through the panel.
  void UpdateDisplay();
};

}  // namespace mf
