/*
 * Vets a shape's sizes and centre for CollisionWorld, which refuses to create or reshape a
 * collider when the returned text is not empty.
 */
#include "platform/physics/ColliderShape.h"

#include <cmath>

namespace mf {

std::string ShapeProblem(const ColliderShape& s, Vec3 centre) {
  // NaN fails the comparison and infinity the finite test; zero passes, so a flat box is accepted.
  auto size = [](float v) { return v >= 0 && std::isfinite(v); };
  if (!IsFinite(centre)) return "centre must be finite";
  switch (s.type) {
    case ShapeType::Sphere:
      return size(s.radius) ? "" : "sphere radius must be >= 0";
    case ShapeType::Box:
      return size(s.halfExtents.x) && size(s.halfExtents.y) && size(s.halfExtents.z)
                 ? ""
                 : "box half extents must be >= 0";
    case ShapeType::Capsule:
      if (!size(s.radius)) return "capsule radius must be >= 0";
      return size(s.height) ? "" : "capsule height must be >= 0";
  }
  return "unknown shape type";
}

}  // namespace mf
