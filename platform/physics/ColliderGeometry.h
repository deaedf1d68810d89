// A collider's shape placed in the world: the pose's scale already applied to its sizes, the
// centre offset turned and scaled into a world centre. Exact closest points and ray hits for
// spheres, boxes and capsules, in plain vector maths.
#pragma once

#include <optional>

#include "platform/math/Math.h"
#include "platform/physics/ColliderShape.h"

namespace mf {

class ColliderGeometry {
 public:
  struct Hit {
    float distance = 0;  // world units along the ray
    Vec3 normal{0.0f};   // unit, world
  };

  ColliderGeometry() = default;

  /// Places `shape` with local `centre` at a pose. Scale follows the usual engine rule: a
  /// sphere takes the largest axis, a capsule's radius the larger of X and Z, its height Y.
  [[nodiscard]] static ColliderGeometry Place(const ColliderShape& shape, Vec3 centre,
                                              Vec3 position, Quat rotation, Vec3 scale);

  /// The same shape at another pose of the same scale: its sizes stand as they are.
  void MoveTo(Vec3 centre, Vec3 position, Quat rotation, Vec3 scale) {
    centre_ = position + rotation * (centre * scale);
    rotation_ = rotation;
  }

  /// The point of the solid shape nearest to `p`; `p` itself when it lies inside.
  [[nodiscard]] Vec3 ClosestPoint(Vec3 p) const;
  /// True if the solid shape and the sphere share a point.
  [[nodiscard]] bool OverlapsSphere(Vec3 centre, float radius) const;
  /// True if the two solid shapes share a point (touching counts), for every pair of shapes.
  [[nodiscard]] bool Overlaps(const ColliderGeometry& other) const;
  /// Where a ray from outside first enters the shape, within `maxDistance` world units.
  /// `direction` must be unit length; a ray starting inside hits nothing.
  [[nodiscard]] std::optional<Hit> Raycast(Vec3 origin, Vec3 direction, float maxDistance) const;

  /// A box around the solid shape, axis-aligned in world units, a little wider than the shape
  /// so that rounding never leaves out a point the exact tests count as touching.
  void Bounds(Vec3& lo, Vec3& hi) const;

  /// Which of the three shapes this is.
  [[nodiscard]] ShapeType Type() const { return type_; }
  /// World centre of the shape (the pose's position plus the turned, scaled offset).
  [[nodiscard]] Vec3 Centre() const { return centre_; }
  /// World rotation of the shape.
  [[nodiscard]] Quat Rotation() const { return rotation_; }
  /// Sphere or capsule radius, world units.
  [[nodiscard]] float Radius() const { return radius_; }
  /// Box half extents along its own axes, world units.
  [[nodiscard]] Vec3 HalfExtents() const { return halfExtents_; }
  /// Capsule: half the distance between the centres of its two caps (0 for a ball).
  [[nodiscard]] float HalfSegment() const { return halfSegment_; }

 private:
  void Segment(Vec3& a, Vec3& b) const;
  [[nodiscard]] bool BoxOverlapsBox(const ColliderGeometry& box) const;
  [[nodiscard]] bool BoxOverlapsCapsule(const ColliderGeometry& capsule) const;
  std::optional<Hit> RaycastNear(Vec3 origin, Vec3 direction) const;

  ShapeType type_ = ShapeType::Sphere;
  Vec3 centre_{0.0f};                  // world
  Quat rotation_ = kIdentityRotation;  // world
  float radius_ = 0;                   // world units (sphere, capsule)
  Vec3 halfExtents_{0.0f};             // world units (box, along its own axes)
  float halfSegment_ = 0;              // world units (capsule)
};

}  // namespace mf
