/*
 * Turns the target in LateUpdate while the body's velocity is not exactly zero. With rotationAxis
 * (0, 360, 0), a frame of 0.02 seconds turns it 7.2 degrees about local y.
 */
#include "game/tutorials/SpinObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"

namespace mf {

void SpinObject::Awake() { rb = GetComponent<Rigidbody>(); }

void SpinObject::LateUpdate() {
  if (!rb || !rotationTrans || glm::length(rb->velocity) == 0) return;
  rotationTrans->transform().Rotate(rotationAxis * Engine::Current().time().deltaTime);
}

}  // namespace mf

using mf::SpinObject;
MF_TYPE(SpinObject, mf::Component) {
  t.Field("rotationTrans", &SpinObject::rotationTrans);
  t.Field("rotationAxis", &SpinObject::rotationAxis).Required();
}
