// The first collider a ray hits.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/physics/ColliderId.h"

namespace mf {

struct RayHit {
  Vec3 point{0.0f};     // world units
  Vec3 normal{0.0f};    // unit surface normal at the point, facing the ray
  float distance = 0;   // world units from the ray's origin
  ColliderId collider;
  uint64_t entity = 0;  // the entity that owns the hit body: the body's, else the collider's
};

}  // namespace mf
