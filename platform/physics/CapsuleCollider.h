// A capsule collider along the entity's local Y axis.
#pragma once

#include "platform/physics/Collider.h"

namespace mf {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  // local units
  float height = 2.0f;  // local units, both caps included

  [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Capsule(radius, height); }
};

}  // namespace mf
