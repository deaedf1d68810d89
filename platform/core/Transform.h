// Position, rotation and scale of an entity, local to its parent. World values are cached:
// a change marks the transform and everything below it stale, and the next read rebuilds
// the chain from the nearest fresh ancestor, so reading a still pose costs no matrix work.
#pragma once

#include "platform/math/Math.h"

namespace mf {

class Entity;

class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] const Vec3& localPosition() const { return localPosition_; }
  [[nodiscard]] const Quat& localRotation() const { return localRotation_; }
  [[nodiscard]] const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);

  /// World-space values (world units).
  [[nodiscard]] Vec3 position() const { return Vec3(World().matrix[3]); }
  [[nodiscard]] Quat rotation() const { return World().rotation; }
  [[nodiscard]] Vec3 lossyScale() const { return World().lossyScale; }
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  [[nodiscard]] Vec3 forward() const { return Forward(rotation()); }
  [[nodiscard]] Vec3 up() const { return Up(rotation()); }
  [[nodiscard]] Vec3 right() const { return Right(rotation()); }
  /// Turns so that forward points at `target` (world position).
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * EulerDegrees(eulerDegrees)); }

  /// Local-to-world matrix and the conversions of points. The reference is transient:
  /// the next change of this transform or a parent rewrites it.
  [[nodiscard]] const Mat4& localToWorld() const { return World().matrix; }
  [[nodiscard]] Vec3 TransformPoint(const Vec3& local) const { return Vec3(World().matrix * Vec4(local, 1.0f)); }
  [[nodiscard]] Vec3 InverseTransformPoint(const Vec3& world) const;

  /// The entity moved to another parent: its world values and those below it are stale.
  /// (Entity::SetParent calls it; nothing else changes a parent.)
  void ParentChanged() { MarkStale(); }

  [[nodiscard]] Entity& entity() const { return owner_; }

 private:
  struct WorldPose {
    Mat4 matrix{1.0f};
    Quat rotation = kIdentityRotation;
    Vec3 lossyScale{1, 1, 1};
  };
  [[nodiscard]] const WorldPose& World() const {
    if (stale_) Rebuild();
    return world_;
  }
  void Rebuild() const;
  // A stale transform's children are stale too, so marking stops at the first stale one.
  void MarkStale();

  Entity& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = kIdentityRotation;
  Vec3 localScale_{1, 1, 1};
  mutable WorldPose world_;
  mutable Mat4 inverse_{1.0f};  // of world_.matrix, when !inverseStale_
  mutable bool stale_ = true;
  mutable bool inverseStale_ = true;
};

}  // namespace mf
