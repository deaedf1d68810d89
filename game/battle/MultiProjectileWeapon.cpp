/*
 * Holds a volley of pooled projectiles and throws them at the enemies in the weapon's target list.
 * Weapon::Update decides when an attack is due and calls OnAttack, which either runs
 * ThrowProjectile at once or plays the shoot state. ThrowProjectile loads when nothing is held and
 * throws otherwise, so it takes two calls to load and fire one volley. Entry j of
 * currentProjectile belongs to point j, and both the held test and the give back rely on that
 * pairing.
 */
#include "game/battle/MultiProjectileWeapon.h"

#include "game/battle/DoDamage.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/battle/ProjectileController.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace mf {

void MultiProjectileWeapon::Start() {
  Weapon::Start();
  // Weapon::Start has already raised the idle trigger through the StartWeapon override; this
  // raises it once more at the end of the frame.
  StartRoutine("IdleAtEndOfFrameCo", IdleAtEndOfFrameCo());
}

Routine MultiProjectileWeapon::IdleAtEndOfFrameCo() {
  co_await WaitForEndOfFrame();
  if (anim) anim->SetTrigger(idleAnimName);
}

void MultiProjectileWeapon::StartWeapon() {
  Weapon::StartWeapon();
  if (anim) anim->SetTrigger(idleAnimName);
}

void MultiProjectileWeapon::OnAttack() {
  // The base call sets the time of the next attack, so an attack that only loads uses up a full
  // interval too.
  Weapon::OnAttack();
  if (dontUseShootAnim) ThrowProjectile();
  else if (anim) anim->Play(shootAnimName);
}

void MultiProjectileWeapon::GiveBackAll() {
  for (size_t j = 0; j < currentProjectile.size(); ++j) ProjectileController::GiveBack(currentProjectile[j], Point(j));
  currentProjectile.clear();
}

void MultiProjectileWeapon::LoadProjectile() {
  GiveBackAll();  // still held ones are not dropped
  for (size_t j = 0; j < projectileTemplate.size(); ++j) {
    const Entity* tmpl = projectileTemplate[j].get();
    Entity* point = Point(j);
    if (!tmpl || !point) continue;
    Entity& p = ObjectPoolManager::SpawnObject(*tmpl, point->transform().position(), tmpl->transform().rotation());
    p.SetParent(point, true);
    // A zero local pose seats the projectile exactly on its point, and as a child it follows the
    // point until thrown.
    p.transform().SetLocalPosition(Vec3(0.0f));
    p.transform().SetLocalRotation(kIdentityRotation);
    currentProjectile.emplace_back(&p);
  }
}

void MultiProjectileWeapon::ThrowProjectile() {
  // Projectiles that went back while held count as absent: none left is an empty load.
  bool anyHeld = false;
  // One held projectile is enough for a throw: with three loaded and one gone back early, the
  // other two fly and the reload waits for the next call.
  for (size_t j = 0; j < currentProjectile.size(); ++j) anyHeld = anyHeld || ProjectileController::Held(currentProjectile[j], Point(j));
  if (!anyHeld) {
    LoadProjectile();
    return;
  }
  for (size_t j = 0; j < currentProjectile.size(); ++j) {
    if (!ProjectileController::Held(currentProjectile[j], Point(j))) {
      ProjectileController::GiveBack(currentProjectile[j], Point(j));  // went back while held
      continue;
    }
    Entity& p = *currentProjectile[j];
    p.SetParent(nullptr, true);
    if (auto* c = p.GetComponent<Collider>()) c->SetEnabled(true);
    // The index is capped at the end of the target list: with three projectiles and two enemies, j
    // = 2 gets index 1, so the second enemy is aimed at twice.
    Entity* t = GetTarget(int(j));
    if (!t || !t->activeInHierarchy()) {
      ObjectPoolManager::ReturnObjectToPool(&p);
      continue;
    }
    if (auto* steer = p.GetComponent<ProjectileController>()) steer->Throw(*t, throwSpeed, targetYOffset);
    if (auto* damage = p.GetComponent<DoDamage>()) damage->target = t;
    // Only where both lists have an entry.
    if (j < muzzleFx.size() && j < muzzlePoint.size() && muzzleFx[j] && muzzlePoint[j]) {
      const Transform& at = muzzlePoint[j]->transform();
      Entity& fx = ObjectPoolManager::SpawnObject(*muzzleFx[j], at.position(), muzzleFx[j]->transform().rotation());
      fx.transform().SetRotation(LookRotation(at.forward()));
    }
  }
  // The emptied list is what makes the next call load again.
  currentProjectile.clear();
}

void MultiProjectileWeapon::OnDestroy() { GiveBackAll(); }

}  // namespace mf

using mf::MultiProjectileWeapon;
MF_TYPE(MultiProjectileWeapon, mf::Weapon) {
  t.Field("projectileTemplate", &MultiProjectileWeapon::projectileTemplate);
  t.Field("projectilePoint", &MultiProjectileWeapon::projectilePoint);
  t.Field("muzzleFx", &MultiProjectileWeapon::muzzleFx);
  t.Field("muzzlePoint", &MultiProjectileWeapon::muzzlePoint);
  t.Field("throwSpeed", &MultiProjectileWeapon::throwSpeed).Required();
  // A throw covers throwSpeed × 0.02 world units a physics step: beyond one unit it jumps
  // past its target without touching it; at 0 it never arrives.
  t.Check("throwSpeed", "world units per second above 0, at most 50",
          [](const MultiProjectileWeapon& w) { return w.throwSpeed > 0 && w.throwSpeed <= 50; });
  t.Field("targetYOffset", &MultiProjectileWeapon::targetYOffset).Required();
  t.Field("idleAnimName", &MultiProjectileWeapon::idleAnimName).Required();
  t.Field("shootAnimName", &MultiProjectileWeapon::shootAnimName).Required();
  t.Field("dontUseShootAnim", &MultiProjectileWeapon::dontUseShootAnim).Required();
  // With no empty entry here and a point for each, loading skips nothing, so projectile j lands in
  // slot j of currentProjectile.
  t.Check("projectileTemplate", "projectile templates, each with a ProjectileController", [](const MultiProjectileWeapon& w) {
    for (const auto& p : w.projectileTemplate)
      if (!p || !p->GetComponent<mf::ProjectileController>()) return false;
    return true;
  });
  t.Check("projectilePoint", "entities, at least as many as projectileTemplate", [](const MultiProjectileWeapon& w) {
    if (w.projectilePoint.size() < w.projectileTemplate.size()) return false;
    for (const auto& p : w.projectilePoint)
      if (!p) return false;
    return true;
  });
  t.Property("currentProjectile", [](const MultiProjectileWeapon& w) { return w.currentProjectile; });
  t.Method("LoadProjectile", &MultiProjectileWeapon::LoadProjectile);
  t.Method("ThrowProjectile", &MultiProjectileWeapon::ThrowProjectile);
}
