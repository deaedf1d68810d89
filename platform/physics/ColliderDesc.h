// Everything a CollisionWorld needs to create one collider.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/physics/ColliderShape.h"

namespace mf {

struct ColliderDesc {
  ColliderShape shape;
  Vec3 centre{0.0f};                  // local offset of the shape, scaled and turned by the pose
  Vec3 position{0.0f};                // world position of the owning entity, world units
  Quat rotation = kIdentityRotation;  // world rotation of the owning entity
  Vec3 scale{1.0f};                   // world scale of the owning entity (per axis)
  uint32_t layer = 0;                 // 0-31
  bool isTrigger = false;
  bool enabled = true;
  uint64_t entity = 0;                // the collider's entity id
  uint64_t body = 0;                  // entity id of the owning rigid body, 0 when none
  uint64_t user = 0;                  // free for the caller (e.g. a component pointer)
};

}  // namespace mf
