// A weapon that holds one projectile at each of several points and throws each at one of the
// nearest enemies: projectile j at the j-th nearest of the last list search (the farthest
// found when there are fewer). Without the shoot animation it loads on one attack and throws
// on the next.
#pragma once

#include <string>
#include <vector>

#include "game/battle/Weapon.h"

namespace mf {

class MultiProjectileWeapon : public Weapon {
 public:
  std::vector<Ref<Entity>> projectileTemplate;  // one per projectile point
  std::vector<Ref<Entity>> projectilePoint;     // at least as many as projectileTemplate
  std::vector<Ref<Entity>> muzzleFx;            // effect j belongs to throw j; may be shorter
  std::vector<Ref<Entity>> muzzlePoint;
  float throwSpeed = 10.0f;    // world units per second
  float targetYOffset = 0.0f;  // world units above the target's position
  std::string idleAnimName;
  std::string shootAnimName;
  std::vector<Ref<Entity>> currentProjectile;  // loaded, in point order
  bool dontUseShootAnim = false;

  void Start() override;
  void OnDestroy() override;
  void StartWeapon() override;
  void OnAttack() override;

  void LoadProjectile();
  void ThrowProjectile();

 private:
  Routine IdleAtEndOfFrameCo();
  void GiveBackAll();
  [[nodiscard]] Entity* Point(size_t j) const { return j < projectilePoint.size() ? projectilePoint[j].get() : nullptr; }
};

}  // namespace mf
