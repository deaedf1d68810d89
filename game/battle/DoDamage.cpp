#include "game/battle/DoDamage.h"

#include "game/battle/HealthController.h"
#include "game/battle/ObjectPoolManager.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TrailRenderer.h"

namespace mf {

void DoDamage::OnTriggerEnter(Collider& other) {
  Entity& hit = other.entity();
  auto* health = hit.GetComponent<HealthController>();
  if (!health || target.get() != &hit) return;
  // Contacts of one physics step arrive together: a target killed (and pooled) by an earlier
  // one must not die twice, pay twice, or leave the pool hurt.
  if (!hit.activeInHierarchy()) return;
  health->TakeHealth(damage, &entity(), other.ClosestPoint(transform().position()));
  if (destroyOnDamage) {
    if (auto* trail = GetComponent<TrailRenderer>()) trail->SetEnabled(false);
    ObjectPoolManager::ReturnObjectToPool(&entity());
  }
}

void DoDamage::Update() {
  if (!destroyWhenTargetDead || !entity().activeInHierarchy()) return;
  if (Entity* t = target.get(); t && !t->activeInHierarchy()) ObjectPoolManager::ReturnObjectToPool(&entity());
}

void DoDamage::OnDisable() { target.Reset(); }

}  // namespace mf

using mf::DoDamage;
MF_TYPE(DoDamage, mf::Component) {
  t.Field("damage", &DoDamage::damage);
  t.Field("destroyOnDamage", &DoDamage::destroyOnDamage);
  t.Field("destroyWhenTargetDead", &DoDamage::destroyWhenTargetDead);
  t.Property("target", [](const DoDamage& d) { return d.target; });
}
