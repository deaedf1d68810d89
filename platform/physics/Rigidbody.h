// A physics body: the colliders on its entity and below it move with it and count as its
// own for trigger contacts. It moves only in physics steps: velocity (world units per second)
// changes by gravity when on and by drag, then the entity moves by velocity × step.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace mf {

class PhysicsSystem;

class Rigidbody : public Component {
 public:
  Vec3 velocity{0.0f};    // world units per second
  bool useGravity = true;
  float drag = 0.0f;      // per second: velocity *= 1 / (1 + drag × step)
  bool isKinematic = false;  // moved by code only; velocity and gravity are ignored

  /// Counts bodies made and destroyed, so colliders may keep the body they found until then.
  static inline uint64_t census = 0;

  Rigidbody() { ++census; }
  ~Rigidbody() override;

  /// Sets the velocity (world units per second); the next physics steps move by it.
  void SetVelocity(Vec3 v) { velocity = v; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;  // set while it moves
  size_t index_ = 0;
};

}  // namespace mf
