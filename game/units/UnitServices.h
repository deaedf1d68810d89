// What the units need of the battle: their weapon stopped and started, and effects taken from
// the entity pool. The battle comes earlier in the game's layering, so the level flow plugs
// these in; unplugged they do nothing (a unit without a weapon, an effect not shown).
#pragma once

#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace mf {

struct UnitServices {
  static inline void (*stopWeapon)(Entity& unit) = nullptr;
  static inline void (*startWeapon)(Entity& unit) = nullptr;
  static inline void (*spawnEffect)(const Entity& effect, Vec3 at, Quat rotation) = nullptr;
  /// Gives the unit's single-projectile weapon `point`, or its multi-projectile weapon
  /// `points` when `multi`.
  static inline void (*setProjectilePoints)(Entity& unit, bool multi, const Ref<Entity>& point,
                                            const std::vector<Ref<Entity>>& points) = nullptr;

  static void StopWeapon(Entity& unit) {
    if (stopWeapon) stopWeapon(unit);
  }
  static void StartWeapon(Entity& unit) {
    if (startWeapon) startWeapon(unit);
  }
  static void SpawnEffect(const Entity& effect, Vec3 at, Quat rotation) {
    if (spawnEffect) spawnEffect(effect, at, rotation);
  }
  static void SetProjectilePoints(Entity& unit, bool multi, const Ref<Entity>& point,
                                  const std::vector<Ref<Entity>>& points) {
    if (setProjectilePoints) setProjectilePoints(unit, multi, point, points);
  }
};

}  // namespace mf
