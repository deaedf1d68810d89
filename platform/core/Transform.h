// Position, rotation and scale of an entity, local to its parent. World values are cached:
// a change marks the transform and everything below it stale, and the next read rebuilds
// the chain from the nearest fresh ancestor, so reading a still pose costs no matrix work.
#pragma once

#include <cstdint>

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
  /// Takes `other`'s local values exactly, as copies do (normalising again would drift).
  void CopyLocalFrom(const Transform& other);

  /// World-space values (world units).
  [[nodiscard]] Vec3 position() const { return Pose().position; }
  [[nodiscard]] Quat rotation() const { return Pose().rotation; }
  [[nodiscard]] Vec3 lossyScale() const { return Pose().lossyScale; }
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
  [[nodiscard]] const Mat4& localToWorld() const { return Matrix(); }
  [[nodiscard]] Vec3 TransformPoint(const Vec3& local) const { return Vec3(Matrix() * Vec4(local, 1.0f)); }
  [[nodiscard]] Vec3 InverseTransformPoint(const Vec3& world) const;

  /// The entity moved to another parent: its world values and those below it are stale.
  /// (Entity::SetParent calls it; nothing else changes a parent.)
  void ParentChanged() { MarkStale(); }

  /// Grows at every change that may move the world pose: this transform's own local values,
  /// a parent's, or a new parent. Equal numbers mean the same world pose, so a reader that
  /// keeps the last one it saw (the physics colliders) can skip an unchanged transform.
  [[nodiscard]] uint64_t poseChanges() const { return poseChanges_; }

  [[nodiscard]] Entity& entity() const { return owner_; }

 private:
  struct WorldPose {
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentityRotation;
    Vec3 lossyScale{1, 1, 1};
  };
  // The pose and the matrix are rebuilt apart: most readers (physics, cameras) want only
  // the pose, which a root has for free.
  [[nodiscard]] const WorldPose& Pose() const {
    if (poseStale_) RebuildPose();
    return pose_;
  }
  [[nodiscard]] const Mat4& Matrix() const {
    if (matrixStale_) RebuildMatrix();
    return matrix_;
  }
  void RebuildPose() const;
  void RebuildMatrix() const;
  // A child is fresh only while its parent's matrix is, so marking stops at a transform
  // whose matrix is already stale: everything below it is stale too, and was counted as
  // changed when it became so (a pose read since would have needed the parent's matrix).
  void MarkStale();

  Entity& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = kIdentityRotation;
  Vec3 localScale_{1, 1, 1};
  mutable WorldPose pose_;
  mutable Mat4 matrix_{1.0f};
  mutable Mat4 inverse_{1.0f};  // of matrix_, when !inverseStale_
  mutable bool poseStale_ = true;
  mutable bool matrixStale_ = true;
  mutable bool inverseStale_ = true;
  // Starts above 0, so a reader's first look always counts as a change.
  uint64_t poseChanges_ = 1;
};

}  // namespace mf
