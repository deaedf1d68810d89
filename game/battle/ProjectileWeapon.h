// A weapon that throws one pooled projectile at its target per attack: loaded at its
// projectile point (held there, collider off), then thrown to steer to the target. With the
// shoot animation, the animation's events load and throw at the designed frames.
#pragma once

#include <string>

#include "game/battle/Weapon.h"

namespace mf {

class ProjectileWeapon : public Weapon {
 public:
  Ref<Entity> projectileTemplate;
  Ref<Entity> projectilePoint;  // where the loaded projectile is held
  float throwSpeed = 10.0f;     // world units per second
  float targetYOffset = 0.0f;   // world units above the target's position
  Ref<Entity> muzzleFx;         // shown at each throw; may be unset
  Ref<Entity> muzzlePoint;
  std::string idleAnimName;     // trigger back to idle
  std::string shootAnimName;    // state an attack plays
  Ref<Entity> currentProjectile;  // loaded; absent when none
  bool dontUseShootAnim = false;  // throw at once

  void Start() override;
  void OnDestroy() override;
  void StartWeapon() override;
  void OnAttack() override;

  void LoadProjectile();
  void ThrowProjectile();
};

}  // namespace mf
