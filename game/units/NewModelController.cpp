/*
 * Switches a unit between two sets of models, projectile points and animation rigs. Awake fetches
 * the animator and Start then applies the new look, so the rig change depends on that order. A
 * look is applied by toggling both model lists, handing the points to the weapon and setting the
 * rig; a missing weapon or animator just skips its step.
 */
#include "game/units/NewModelController.h"

#include "game/battle/MultiProjectileWeapon.h"
#include "game/battle/ProjectileWeapon.h"
#include "platform/core/Reflect.h"

namespace mf {
namespace {

void SetAll(const std::vector<Ref<Entity>>& list, bool active) {
  // Empty references in a list are passed over, so a template may leave entries unset.
  for (const Ref<Entity>& e : list)
    if (e) e->SetActive(active);
}

}  // namespace

namespace {

// The unit's single-projectile weapon gets `point`, or its multi-projectile weapon `points`.
void SetProjectilePoints(Entity& unit, bool multi, const Ref<Entity>& point, const std::vector<Ref<Entity>>& points) {
  if (multi) {
    if (auto* w = unit.GetComponent<MultiProjectileWeapon>()) w->projectilePoint = points;
  } else if (auto* w = unit.GetComponent<ProjectileWeapon>()) {
    w->projectilePoint = point;
  }
}

}  // namespace

void NewModelController::Awake() { anim = GetComponent<Animator>(); }
void NewModelController::Start() { ShowNewModels(); }

void NewModelController::ShowNewModels() {
  // Hiding comes before showing, so an entity listed in both looks ends up active.
  SetAll(oldModels, false);
  SetAll(newModels, true);
  // The old list picks the weapon type for the new look too: with two old points the
  // multi-projectile weapon gets all of newProjectilePoints, with none the single one gets
  // newProjectilePoint.
  SetProjectilePoints(entity(), !oldProjectilePoints.empty(), newProjectilePoint, newProjectilePoints);
  if (anim) anim->SetRig(newAvatar);
}

void NewModelController::ShowOldModels() {
  SetAll(oldModels, true);
  SetAll(newModels, false);
  SetProjectilePoints(entity(), !oldProjectilePoints.empty(), oldProjectilePoint, oldProjectilePoints);
  if (anim) anim->SetRig(oldAvatar);
}

}  // namespace mf

using mf::NewModelController;
MF_TYPE(NewModelController, mf::Component) {
  t.Field("oldModels", &NewModelController::oldModels);
  t.Field("newModels", &NewModelController::newModels);
  t.Field("oldProjectilePoint", &NewModelController::oldProjectilePoint);
  t.Field("newProjectilePoint", &NewModelController::newProjectilePoint);
  t.Field("oldAvatar", &NewModelController::oldAvatar);
  t.Field("newAvatar", &NewModelController::newAvatar);
  t.Field("oldProjectilePoints", &NewModelController::oldProjectilePoints);
  t.Field("newProjectilePoints", &NewModelController::newProjectilePoints);
}
