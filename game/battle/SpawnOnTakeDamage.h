// Shows an effect from the pool at every point where its entity takes damage (hit sparks).
#pragma once

#include "game/battle/HealthController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class SpawnOnTakeDamage : public Component {
 public:
  Ref<Entity> objToSpawn;                 // the effect template
  Ref<HealthController> healthController;  // its own entity's, found when created

  void Awake() override;

 private:
  void OnTakeHealth(float amount, Entity* sender, Vec3 hitPosition);
};

}  // namespace mf
