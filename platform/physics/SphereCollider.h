// A ball collider. The entity's largest scale axis scales the radius.
#pragma once

#include "platform/physics/Collider.h"

namespace mf {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // local units

  [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Sphere(radius); }
};

}  // namespace mf
