/*
 * Flies a projectile by setting its body's velocity anew on every update, and tells the weapons
 * whether a loaded one is still theirs. Throw stores the goal and starts the steering;
 * deactivation stops it, so a pooled copy comes back at rest. The collider is only switched off
 * here: the weapons switch it on when they let go.
 */
#include "game/battle/ProjectileController.h"

#include "game/battle/ObjectPoolManager.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TrailRenderer.h"

namespace mf {

void ProjectileController::Awake() {
  rb = GetComponent<Rigidbody>();
  SetCollider(false);
}

void ProjectileController::SetCollider(bool on) {
  if (auto* c = GetComponent<Collider>()) c->SetEnabled(on);
}

void ProjectileController::Throw(Entity& to, float throwSpeed, float offset) {
  target = &to;
  speed = throwSpeed;
  yOffset = offset;
  thrown = true;
  if (auto* trail = GetComponent<TrailRenderer>()) trail->SetEnabled(true);
}

void ProjectileController::Update() {
  if (!thrown || !rb) return;
  const Entity* t = target.get();
  if (!t) return;  // destroyed: it flies on as it was going
  const Vec3 v = t->transform().position() + Vec3(0, yOffset, 0) - transform().position();
  const float length = glm::length(v);
  // With the aim point 3 along x and 4 along z away, the length is 5, the direction (0.6, 0, 0.8),
  // and speed 10 gives (6, 0, 8). Practically at the aim point the direction is zero, which avoids
  // a division by zero.
  const Vec3 u = length > 0.00001f ? v / length : Vec3(0.0f);
  rb->SetVelocity(u * speed);
}

void ProjectileController::OnDisable() {
  if (rb) rb->SetVelocity(Vec3(0.0f));
  SetCollider(false);
  // The old target stays stored; this flag alone keeps Update from chasing it after reuse.
  thrown = false;
  if (auto* trail = GetComponent<TrailRenderer>()) trail->SetEnabled(false);
}

bool ProjectileController::Held(const Ref<Entity>& projectile, const Entity* point) {
  const Entity* p = projectile.get();
  return p && p->parent() == point && p->activeSelf();
}

void ProjectileController::GiveBack(const Ref<Entity>& projectile, const Entity* point) {
  Entity* p = projectile.get();
  if (!p || p->parent() != point) return;  // gone, or held by another weapon now
  // Read before the return below, which deactivates the entity; an inactive one counts as already
  // pooled.
  const bool pooled = !p->activeSelf();
  p->SetParent(nullptr, true);
  if (!pooled) ObjectPoolManager::ReturnObjectToPool(p);
}

}  // namespace mf

using mf::ProjectileController;
MF_TYPE(ProjectileController, mf::Component) {
  t.Property("target", [](const ProjectileController& p) { return p.target; });
  t.Property("speed", [](const ProjectileController& p) { return p.speed; });
  t.Property("yOffset", [](const ProjectileController& p) { return p.yOffset; });
  t.Property("thrown", [](const ProjectileController& p) { return p.thrown; });
  t.Property("rb", [](const ProjectileController& p) { return p.rb; });
}
