/*
 * Subscribes once, on creation, to the damage event of the HealthController on its entity and
 * spawns a pooled effect at each reported hit position, turned as the template is. The amount and
 * sender play no part, and without a template a hit shows nothing.
 */
#include "game/battle/SpawnOnTakeDamage.h"

#include "game/battle/ObjectPoolManager.h"
#include "platform/core/Reflect.h"

namespace mf {

void SpawnOnTakeDamage::Awake() {
  healthController = GetComponent<HealthController>();
  if (healthController) healthController->onTakeHealth.Add(this, &SpawnOnTakeDamage::OnTakeHealth);
}

void SpawnOnTakeDamage::OnTakeHealth(float, Entity*, Vec3 hitPosition) {
  if (!objToSpawn) return;
  ObjectPoolManager::SpawnObject(*objToSpawn, hitPosition, objToSpawn->transform().rotation());
}

}  // namespace mf

using mf::SpawnOnTakeDamage;
MF_TYPE(SpawnOnTakeDamage, mf::Component) {
  t.Field("objToSpawn", &SpawnOnTakeDamage::objToSpawn);
  t.Check("objToSpawn", "an effect template", [](const SpawnOnTakeDamage& s) { return bool(s.objToSpawn); });
  t.Check("objToSpawn", "a HealthController on the same entity",
          [](const SpawnOnTakeDamage& s) { return s.entity().GetComponent<mf::HealthController>() != nullptr; });
}
