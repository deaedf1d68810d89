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

void Transform::MarkStale() {
  if (stale_) return;
  stale_ = true;
  inverseStale_ = true;
  for (Entity* child : owner_.children()) child->transform().MarkStale();
}

void Transform::Rebuild() const {
  const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
  if (const Entity* p = owner_.parent()) {
    const WorldPose& up = p->transform().World();
    world_.matrix = up.matrix * local;
    world_.rotation = up.rotation * localRotation_;
    world_.lossyScale = up.lossyScale * localScale_;
  } else {
    world_.matrix = local;
    world_.rotation = localRotation_;
    world_.lossyScale = localScale_;
  }
  stale_ = false;
  inverseStale_ = true;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Mat4& m = World().matrix;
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
