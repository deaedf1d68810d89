// What the battle and the upgrade panel tell whoever listens — the haptics and the debug
// panel — so neither reaches the settings: the listeners subscribe once, the game raises.
#pragma once

#include <string>

#include "platform/core/Event.h"

namespace mf {

struct GameEvents {
  /// One of the upgrade panel's three buttons is pressed, bought or not.
  static inline Event<> onUpgradePress;
  /// An enemy's death begins (before its effects and rewards).
  static inline Event<> onEnemyDied;
  /// A spawner starts a wave from the named wave list; `elite` for the stronger enemies'.
  static inline Event<const std::string&, bool> onWaveList;
};

}  // namespace mf
