#include "platform/physics/Collider.h"

#include "platform/core/Reflect.h"
#include "platform/physics/ColliderGeometry.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace mf {

MF_TYPE(Collider, mf::Component) {
  t.Field("center", &Collider::center);
  t.Field("isTrigger", &Collider::isTrigger);
}

Collider::~Collider() {
  if (system_) system_->RemoveCollider(*this, false);
}

void Collider::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->AddCollider(*this);
}

void Collider::OnDisable() {
  // Ends of its contacts are heard now, while both entities still exist.
  if (system_) system_->RemoveCollider(*this, true);
}

Vec3 Collider::ClosestPoint(Vec3 position) const {
  const Transform& t = transform();
  return ColliderGeometry::Place(shape(), center, t.position(), t.rotation(), t.lossyScale())
      .ClosestPoint(position);
}

Rigidbody* Collider::attachedRigidbody() const { return entity().GetComponentInParent<Rigidbody>(); }

}  // namespace mf
