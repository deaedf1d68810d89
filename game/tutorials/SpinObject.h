// Turns `rotationTrans` about its own axes while the entity's rigid body moves (a thrown
// projectile spins in flight and lies still at rest). Without a rigid body it does nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Rigidbody;

class SpinObject : public Component {
 public:
  Ref<Entity> rotationTrans;    // what turns
  Vec3 rotationAxis{0, 0, 0};   // degrees per second of scaled time about each local axis

  void Awake() override;
  void LateUpdate() override;

 private:
  Ref<Rigidbody> rb;  // the rigid body on the same entity
};

}  // namespace mf
