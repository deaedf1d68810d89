#include "platform/core/Transform.h"

#include "platform/core/Entity.h"

namespace mf {

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkStale();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkStale();
}

void Transform::SetLocalScale(const Vec3& s) {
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
    pose_.position = Vec3(up.Matrix() * Vec4(localPosition_, 1.0f));
    pose_.rotation = u.rotation * localRotation_;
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
  matrix_ = p ? p->transform().Matrix() * local : local;
  matrixStale_ = false;
  inverseStale_ = true;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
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
  if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, worldUp));
}

}  // namespace mf
