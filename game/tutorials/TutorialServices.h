// What the tutorials need of the upgrade panel and the slots: its two events and the slot
// queries. Both come earlier in the game's layering, so the level flow plugs these in;
// unplugged there is no panel (no event) and no slot.
#pragma once

#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Event.h"

namespace mf {

struct TutorialServices {
  /// The upgrade panel's `onSummon` / `onEnemyUpgrade`, or null without a panel.
  static inline Event<>* (*summonEvent)() = nullptr;
  static inline Event<>* (*enemyUpgradeEvent)() = nullptr;
  /// True when some slot has no occupant.
  static inline bool (*hasEmptySpot)() = nullptr;
  /// Two equal units on slots (the earliest with a partner, then the partner), or none.
  static inline std::vector<Entity*> (*twoMergables)() = nullptr;

  static Event<>* SummonEvent() { return summonEvent ? summonEvent() : nullptr; }
  static Event<>* EnemyUpgradeEvent() { return enemyUpgradeEvent ? enemyUpgradeEvent() : nullptr; }
  static bool HasEmptySpot() { return hasEmptySpot && hasEmptySpot(); }
  static std::vector<Entity*> TwoMergables() { return twoMergables ? twoMergables() : std::vector<Entity*>{}; }
};

}  // namespace mf
