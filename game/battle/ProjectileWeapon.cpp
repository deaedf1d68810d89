/*
 * Throws a single pooled projectile at the weapon's current target. Weapon::Update calls OnAttack
 * when an attack is due, which throws at once or plays the shoot state. LoadProjectile takes a
 * projectile from the pool and parents it to the point; ThrowProjectile loads first if nothing is
 * held, then releases it and hands the target to its steering and damage components.
 * currentProjectile is set only between load and throw.
 */
#include "game/battle/ProjectileWeapon.h"

#include "game/battle/DoDamage.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/battle/ProjectileController.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace mf {

void ProjectileWeapon::Start() {
  Weapon::Start();
  if (anim) anim->SetTrigger(idleAnimName);
}

void ProjectileWeapon::StartWeapon() {
  Weapon::StartWeapon();
  if (anim) anim->SetTrigger(idleAnimName);
}

void ProjectileWeapon::OnAttack() {
  Weapon::OnAttack();
  // Without an animator and with dontUseShootAnim off, the attack does nothing beyond what the
  // base call did.
  if (dontUseShootAnim) ThrowProjectile();
  else if (anim) anim->Play(shootAnimName);
}

void ProjectileWeapon::LoadProjectile() {
  if (!projectileTemplate || !projectilePoint) return;
  ProjectileController::GiveBack(currentProjectile, projectilePoint.get());  // not dropped while held
  Entity& p = ObjectPoolManager::SpawnObject(*projectileTemplate, projectilePoint->transform().position(),
                                             projectileTemplate->transform().rotation());
  currentProjectile = &p;
  p.SetParent(projectilePoint.get(), true);
  // Being a child at a zero local pose, the projectile moves with the point while held.
  p.transform().SetLocalPosition(Vec3(0.0f));
  p.transform().SetLocalRotation(kIdentityRotation);
}

void ProjectileWeapon::ThrowProjectile() {
  // Unlike the multi-projectile weapon, an empty hand loads and throws in the same call, so each
  // attack can fire.
  if (!ProjectileController::Held(currentProjectile, projectilePoint.get())) LoadProjectile();
  Entity* p = currentProjectile.get();
  // Still absent when LoadProjectile returned early for want of a template or point.
  if (!p) return;
  p->SetParent(nullptr, true);
  if (auto* c = p->GetComponent<Collider>()) c->SetEnabled(true);
  Entity* t = target.get();
  // The target can be deactivated between the attack and an animation event that throws, so it is
  // tested again here; without one the projectile goes back unused.
  if (!t || !t->activeInHierarchy()) {
    ObjectPoolManager::ReturnObjectToPool(p);
    currentProjectile.Reset();
    return;
  }
  if (auto* steer = p->GetComponent<ProjectileController>()) steer->Throw(*t, throwSpeed, targetYOffset);
  if (auto* damage = p->GetComponent<DoDamage>()) damage->target = t;
  // From here the projectile is on its own; the next load or OnDestroy must not treat it as still
  // held.
  currentProjectile.Reset();
  if (muzzleFx && muzzlePoint)
    ObjectPoolManager::SpawnObject(*muzzleFx, muzzlePoint->transform().position(),
                                   projectileTemplate->transform().rotation());
}

void ProjectileWeapon::OnDestroy() { ProjectileController::GiveBack(currentProjectile, projectilePoint.get()); }

}  // namespace mf

using mf::ProjectileWeapon;
MF_TYPE(ProjectileWeapon, mf::Weapon) {
  t.Field("projectileTemplate", &ProjectileWeapon::projectileTemplate);
  t.Field("projectilePoint", &ProjectileWeapon::projectilePoint);
  t.Field("throwSpeed", &ProjectileWeapon::throwSpeed).Required();
  // A throw covers throwSpeed × 0.02 world units a physics step: beyond one unit it jumps
  // past its target without touching it; at 0 it never arrives.
  t.Check("throwSpeed", "world units per second above 0, at most 50",
          [](const ProjectileWeapon& w) { return w.throwSpeed > 0 && w.throwSpeed <= 50; });
  t.Field("targetYOffset", &ProjectileWeapon::targetYOffset).Required();
  t.Field("muzzleFx", &ProjectileWeapon::muzzleFx);
  t.Field("muzzlePoint", &ProjectileWeapon::muzzlePoint);
  t.Field("idleAnimName", &ProjectileWeapon::idleAnimName).Required();
  t.Field("shootAnimName", &ProjectileWeapon::shootAnimName).Required();
  t.Field("dontUseShootAnim", &ProjectileWeapon::dontUseShootAnim);
  t.Check("projectileTemplate", "a projectile template with a ProjectileController",
          [](const ProjectileWeapon& w) { return w.projectileTemplate && w.projectileTemplate->GetComponent<mf::ProjectileController>(); });
  t.Check("projectilePoint", "an entity", [](const ProjectileWeapon& w) { return bool(w.projectilePoint); });
  t.Property("currentProjectile", [](const ProjectileWeapon& w) { return w.currentProjectile; });
  // With the shoot animation, OnAttack neither loads nor throws; the animation's events do, so
  // both steps are registered here.
  t.Method("LoadProjectile", &ProjectileWeapon::LoadProjectile);
  t.Method("ThrowProjectile", &ProjectileWeapon::ThrowProjectile);
}
