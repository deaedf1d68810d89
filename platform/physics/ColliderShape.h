// The shape of a collider before its pose scales it. Sizes are in local world units.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/math/Math.h"

namespace mf {

enum class ShapeType : uint8_t { Sphere, Box, Capsule };

struct ColliderShape {
  ShapeType type = ShapeType::Sphere;
  float radius = 0.5f;              // sphere and capsule, local units
  Vec3 halfExtents{0.5f};           // box, local units
  float height = 2.0f;              // capsule: total height along local Y, caps included

  /// A sphere of `radius` local units.
  [[nodiscard]] static ColliderShape Sphere(float radius) {
    ColliderShape s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    return s;
  }
  /// A box of the given half extents (local units).
  [[nodiscard]] static ColliderShape Box(Vec3 halfExtents) {
    ColliderShape s;
    s.type = ShapeType::Box;
    s.halfExtents = halfExtents;
    return s;
  }
  /// A capsule along local Y; `height` includes both caps (a sphere when height <= 2 radius).
  [[nodiscard]] static ColliderShape Capsule(float radius, float height) {
    ColliderShape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    return s;
  }
};

/// True when every component is a finite number.
[[nodiscard]] inline bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
/// Empty when the shape and its local centre offset are usable, else what is wrong with them
/// (a negative or non-finite size, a non-finite centre).
[[nodiscard]] std::string ShapeProblem(const ColliderShape& shape, Vec3 centre);

}  // namespace mf
