// Turns an entity with a physics body to face the way it moves (a projectile in flight).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace mf {

class LookTowardsMoveDir : public Component {
 public:
  Ref<Rigidbody> rb;  // its own, found when created

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace mf
