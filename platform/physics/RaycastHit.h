// What Physics::Raycast reports about the first collider a ray enters. The pointers are
// transient: use them in the frame of the query.
#pragma once

#include "platform/math/Math.h"

namespace mf {

class Collider;
class Entity;
class Rigidbody;

struct RaycastHit {
  Vec3 point{0.0f};     // world units
  Vec3 normal{0.0f};    // unit, facing the ray
  float distance = 0;   // world units from the ray's origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null
  Entity* entity = nullptr;        // owns the hit body: the body's entity, else the collider's
};

}  // namespace mf
