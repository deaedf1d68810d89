// Position, rotation and scale of an entity, local to its parent; world values are derived
// on request by walking up the parents (scenes here are shallow, so nothing is cached).
#pragma once

#include "platform/math/Math.h"

namespace mf {

class Entity;

class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(owner) {}

  [[nodiscard]] const Vec3& localPosition() const { return localPosition_; }
  [[nodiscard]] const Quat& localRotation() const { return localRotation_; }
  [[nodiscard]] const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }
  /// Takes `other`'s local values exactly, as copies do (normalising again would drift).
  void CopyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
  }

  /// World-space values (world units).
  [[nodiscard]] Vec3 position() const;
  [[nodiscard]] Quat rotation() const;
  [[nodiscard]] Vec3 lossyScale() const;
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

  /// Local-to-world matrix and the conversions of points.
  [[nodiscard]] Mat4 localToWorld() const;
  [[nodiscard]] Vec3 TransformPoint(const Vec3& local) const;
  [[nodiscard]] Vec3 InverseTransformPoint(const Vec3& world) const;

  [[nodiscard]] Entity& entity() const { return owner_; }

 private:
  Entity& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = kIdentityRotation;
  Vec3 localScale_{1, 1, 1};
};

}  // namespace mf
