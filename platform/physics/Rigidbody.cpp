/*
 * Registers the body's fields for reflection and keeps its membership in the PhysicsSystem:
 * enabling adds it, disabling or destruction removes it.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsSystem.h"

namespace mf {

MF_TYPE(Rigidbody, mf::Component) {
  t.Field("velocity", &Rigidbody::velocity);
  t.Field("useGravity", &Rigidbody::useGravity);
  t.Field("drag", &Rigidbody::drag);
  t.Field("isKinematic", &Rigidbody::isKinematic);
  t.Check("drag", "a number >= 0", [](const Rigidbody& b) { return b.drag >= 0; });
}

Rigidbody::~Rigidbody() {
  ++census;
  // RemoveBody nulls system_, so a body already taken out by OnDisable skips this.
  if (system_) system_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (system_) system_->RemoveBody(*this);
}

}  // namespace mf
