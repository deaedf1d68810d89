#include "platform/core/Transform.h"

#include "platform/core/Entity.h"

namespace mf {

Mat4 Transform::localToWorld() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(Mat4(1.0f), localScale_);
  if (const Entity* p = owner_.parent()) return p->transform().localToWorld() * m;
  return m;
}

Vec3 Transform::position() const {
  if (const Entity* p = owner_.parent()) return p->transform().TransformPoint(localPosition_);
  return localPosition_;
}

Quat Transform::rotation() const {
  if (const Entity* p = owner_.parent()) return p->transform().rotation() * localRotation_;
  return localRotation_;
}

Vec3 Transform::lossyScale() const {
  if (const Entity* p = owner_.parent()) return p->transform().lossyScale() * localScale_;
  return localScale_;
}

void Transform::SetPosition(const Vec3& world) {
  if (const Entity* p = owner_.parent())
    localPosition_ = p->transform().InverseTransformPoint(world);
  else
    localPosition_ = world;
}

void Transform::SetRotation(const Quat& world) {
  if (const Entity* p = owner_.parent())
    localRotation_ = glm::normalize(glm::inverse(p->transform().rotation()) * world);
  else
    localRotation_ = glm::normalize(world);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 d = target - position();
  if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

}  // namespace mf
