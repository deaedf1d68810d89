// What the boosts need of earlier folders of the game: whether a unit is carried, the level's
// diamond reward, crediting diamonds, the base-upgrade panel's refresh and the flying
// diamonds of the entity pool. The level flow plugs these in; unplugged, nothing is carried,
// the reward is 0, diamonds go straight to the store and no diamond flies.
#pragma once

#include "platform/core/Entity.h"
#include "platform/math/Math.h"

namespace mf {

/// One flying diamond: the diamonds it credits on arrival, the arrival distance (screen
/// pixels) and its speed (screen pixels per second of scaled time).
struct DiamondFlight {
  int amount = 1;
  float stopDistance = 25;
  float speed = 1000;
};

struct BoostServices {
  static inline bool (*unitCarried)() = nullptr;
  static inline int (*levelDiamondReward)() = nullptr;
  static inline void (*addDiamonds)(int amount) = nullptr;
  static inline void (*refreshBaseUpgrades)() = nullptr;
  /// Takes a flying diamond from the pool at `at`, makes it a child of `parent` keeping its
  /// world position and starts its flight to the counter; null when the template cannot fly.
  static inline Entity* (*launchDiamond)(const Entity& diamondTemplate, Vec3 at, Quat rotation, Entity& parent,
                                         const DiamondFlight& flight) = nullptr;
  /// Ends a flight that has not arrived and sends the diamond back to the pool: the diamonds
  /// it had not credited yet (0 for one that arrived).
  static inline int (*landDiamond)(Entity& diamond) = nullptr;

  static bool UnitCarried() { return unitCarried && unitCarried(); }
  static int LevelDiamondReward() { return levelDiamondReward ? levelDiamondReward() : 0; }
  static void AddDiamonds(int amount);
  static void RefreshBaseUpgrades() {
    if (refreshBaseUpgrades) refreshBaseUpgrades();
  }
  static Entity* LaunchDiamond(const Entity& diamondTemplate, Vec3 at, Quat rotation, Entity& parent,
                               const DiamondFlight& flight) {
    return launchDiamond ? launchDiamond(diamondTemplate, at, rotation, parent, flight) : nullptr;
  }
  static int LandDiamond(Entity& diamond) { return landDiamond ? landDiamond(diamond) : 0; }
};

}  // namespace mf
