// Steers a thrown projectile: every frame its body's velocity points straight at the target
// (plus a height offset) at a constant speed, so it follows a moving enemy. A held or pooled
// projectile keeps its collider off and does not move.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace mf {

class ProjectileController : public Component {
 public:
  Ref<Entity> target;   // what it flies at
  float speed = 10.0f;  // world units per second, from the weapon
  float yOffset = 0.0f;  // world units above the target's position it aims at
  Ref<Rigidbody> rb;    // its own, found when created
  bool thrown = false;  // steering is on

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  /// Starts steering at `target`.
  void Throw(Entity& target, float speed, float yOffset);

  /// Whether a weapon's loaded projectile is still held at `point` to be thrown: present,
  /// active and there (its LifeTime may have sent it back, and the pool on to someone else).
  [[nodiscard]] static bool Held(const Ref<Entity>& projectile, const Entity* point);
  /// A projectile loaded at `point` comes loose where it is and goes back to the pool; one
  /// that already went back only comes loose, so it outlives the unit.
  static void GiveBack(const Ref<Entity>& projectile, const Entity* point);

 private:
  void SetCollider(bool on);
};

}  // namespace mf
