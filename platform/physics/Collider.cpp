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

// Disabled or deactivated: switched off, its ends come out of the next physics step. Still
// enabled on an active entity means the world is taking it down for destruction: the ends are
// heard now, while the entity's components still run.
void Collider::OnDisable() {
  if (!system_) return;
  if (isActiveAndEnabled())
    system_->RemoveCollider(*this, true);
  else
    system_->SwitchCollider(*this, false);
}

// Destroyed while switched off (an inactive entity, a scene load): ends of this frame's
// contacts reach the components still running.
void Collider::OnDestroy() {
  if (system_) system_->RemoveCollider(*this, true);
}

Vec3 Collider::ClosestPoint(Vec3 position) const {
  const Transform& t = transform();
  return ColliderGeometry::Place(shape(), center, t.position(), t.rotation(), t.lossyScale())
      .ClosestPoint(position);
}

// Asked at every physics step for every collider: by registered type (Rigidbody has no
// kinds of its own), not by dynamic_cast.
Rigidbody* Collider::attachedRigidbody() const {
  const TypeInfo* body = &TypeOf<Rigidbody>();
  for (const Entity* e = &entity(); e; e = e->parent())
    for (const auto& c : e->components())
      if (&c->type() == body) return static_cast<Rigidbody*>(c.get());
  return nullptr;
}

}  // namespace mf
