/*
 * Local values are the source, and the world pose, matrix and inverse are caches derived from
 * them. The world setters convert through the parent and end in the local ones, which mark the
 * caches stale down the tree. Reads then rebuild what they need, asking the parent first.
 */
#include "platform/core/Transform.h"

#include <cstring>

#include "platform/core/Entity.h"

namespace mf {

namespace {
// Bit for bit, so -0 replacing 0 (or a NaN) still counts as a change.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// Writing the value a transform already holds keeps its world values and those below it:
// they would be rebuilt from the same numbers.
void Transform::SetLocalPosition(const Vec3& p) {
  if (SameBits(p, localPosition_)) return;
  localPosition_ = p;
  MarkStale();
}

void Transform::SetLocalRotation(const Quat& q) {
  // Normalised before the comparison, because the stored rotation is.
  const Quat n = glm::normalize(q);
  if (SameBits(n, localRotation_)) return;
  localRotation_ = n;
  MarkStale();
}

void Transform::SetLocalScale(const Vec3& s) {
  if (SameBits(s, localScale_)) return;
  localScale_ = s;
  MarkStale();
}

void Transform::CopyLocalFrom(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  MarkStale();
}

void Transform::MarkStale() {
  // Read before the flags are set; afterwards it would be false every time, and the children would
  // keep old world values.
  const bool below = !matrixStale_;
  ++poseChanges_;
  poseStale_ = matrixStale_ = inverseStale_ = true;
  if (below)
    for (Entity* child : owner_.children()) child->transform().MarkStale();
}

void Transform::RebuildPose() const {
  if (const Entity* p = owner_.parent()) {
    const Transform& up = p->transform();
    const WorldPose& u = up.Pose();
    // Asking for the parent's matrix also makes it fresh, which MarkStale relies on to reach this
    // child later.
    pose_.position = Vec3(up.Matrix() * Vec4(localPosition_, 1.0f));
    pose_.rotation = u.rotation * localRotation_;
    // Multiplied axis by axis, ignoring rotation: 2 under 3 gives 6.
    pose_.lossyScale = u.lossyScale * localScale_;
  } else {
    pose_ = {localPosition_, localRotation_, localScale_};
  }
  poseStale_ = false;
}

void Transform::RebuildMatrix() const {
  const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
  const Entity* p = owner_.parent();
  // With a parent at x 10 scaled by 2, local x 1 lands at 12.
  matrix_ = p ? p->transform().Matrix() * local : local;
  matrixStale_ = false;
  inverseStale_ = true;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  // Comes before the flag test, since a rebuild marks the inverse stale.
  const Mat4& m = Matrix();
  if (inverseStale_) {
    inverse_ = glm::inverse(m);
    inverseStale_ = false;
  }
  return Vec3(inverse_ * Vec4(world, 1.0f));
}

void Transform::SetPosition(const Vec3& world) {
  if (const Entity* p = owner_.parent())
    SetLocalPosition(p->transform().InverseTransformPoint(world));
  else
    SetLocalPosition(world);
}

void Transform::SetRotation(const Quat& world) {
  // World is parent times local, so the parent's inverse goes on the left.
  if (const Entity* p = owner_.parent())
    SetLocalRotation(glm::inverse(p->transform().rotation()) * world);
  else
    SetLocalRotation(world);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 d = target - position();
  // A target this close gives no usable direction, so the rotation stays.
  if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, worldUp));
}

}  // namespace mf
