/*
 * Turns the offset from the planet into an up direction, hands it to the mover, then rotates the
 * entity onto it.
 */
#include "game/scene/Gravity.h"

#include "game/scene/CharacterMover.h"
#include "game/scene/Rotations.h"
#include "platform/core/Reflect.h"

namespace mf {

void Gravity::Update() {
  if (!planet) return;
  Vec3 d = transform().position() - planet->transform().position();
  const float length = glm::length(d);
  // Avoids dividing by a near-zero length. FromToRotation answers a zero target with identity, so
  // the entity then keeps its rotation.
  d = length > kMinDistance ? d / length : Vec3(0, 0, 0);
  if (auto* mover = GetComponent<CharacterMover>()) mover->SetGravityDirection(d);
  transform().SetRotation(FromToRotation(transform().up(), d) * transform().rotation());
}

}  // namespace mf

using mf::Gravity;
MF_TYPE(Gravity, mf::Component) { t.Field("planet", &Gravity::planet); }
