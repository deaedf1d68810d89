// The damage of a projectile: on trigger contact with the one target its weapon gave it,
// hurts that target's health and, if asked, goes back to the pool; it also goes back once
// its target has left the field.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class DoDamage : public Component {
 public:
  float damage = 1.0f;
  bool destroyOnDamage = true;        // back to the pool after its hit
  bool destroyWhenTargetDead = true;  // back to the pool once its target is inactive
  Ref<Entity> target;                 // the only enemy it may hurt; set at the throw

  void OnTriggerEnter(Collider& other) override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace mf
