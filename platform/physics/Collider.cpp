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
  if (system_)
    system_->SwitchCollider(*this, true);
  else if (PhysicsSystem* s = PhysicsSystem::Current())
    s->AddCollider(*this);
}

// Disabled or deactivated: switched off, its ends come out of the next physics step.
void Collider::OnDisable() {
  if (system_) system_->SwitchCollider(*this, false);
}

// Its hierarchy is about to be destroyed: the ends are heard now, before any OnDisable of
// it, while both sides still run.
void Collider::OnTeardown() {
  if (system_) system_->RemoveCollider(*this, true);
}

// Moved out of the dying hierarchy in time: back in the collision world, so its contacts
// begin again at the next physics step.
void Collider::OnSpared() {
  if (running()) OnEnable();
}

// Moved into a dying hierarchy after its teardown began: its ends still reach whoever runs.
void Collider::OnDestroy() {
  if (system_) system_->RemoveCollider(*this, true);
}

Vec3 Collider::ClosestPoint(Vec3 position) const {
  const Transform& t = transform();
  return ColliderGeometry::Place(shape(), center, t.position(), t.rotation(), t.lossyScale())
      .ClosestPoint(position);
}

Rigidbody* Collider::attachedRigidbody() const { return entity().GetComponentInParent<Rigidbody>(); }

}  // namespace mf
