// A box collider, turned with its entity.
#pragma once

#include "platform/physics/Collider.h"

namespace mf {

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  // full edge lengths, local units

  [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Box(size * 0.5f); }
};

}  // namespace mf
