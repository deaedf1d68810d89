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

// Whatever came or went since, a component of the type at the remembered place means yes.
bool Collider::EntityHas(const TypeInfo& type) const {
  const auto& list = entity().components();
  if (hasType_ == &type && hasIndex_ < list.size() && list[hasIndex_]->type().IsA(type)) return true;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->type().IsA(type)) {
      hasType_ = &type;
      hasIndex_ = i;
      return true;
    }
  return false;
}

// Asked at every physics step for every collider. On an entity without parents only its own
// components count, and they can only gain or lose a body by one being made or destroyed:
// the last answer stands until then. Elsewhere the parents are walked each time (they change).
Rigidbody* Collider::attachedRigidbody() const {
  const bool root = entity().parent() == nullptr;
  if (root && bodyKnown_ && bodyCensus_ == Rigidbody::census) return body_;
  const TypeInfo* body = &TypeOf<Rigidbody>();  // Rigidbody has no kinds of its own
  Rigidbody* found = nullptr;
  for (const Entity* e = &entity(); e && !found; e = e->parent())
    for (const auto& c : e->components())
      if (&c->type() == body) {
        found = static_cast<Rigidbody*>(c.get());
        break;
      }
  bodyKnown_ = root;
  body_ = found;
  bodyCensus_ = Rigidbody::census;
  return found;
}

}  // namespace mf
