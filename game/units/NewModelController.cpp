/*
 * Swaps the unit's models, projectile points and animation rig on start; both looks run the same
 * steps, each with its own set of fields.
 */
#include "game/units/NewModelController.h"

#include "game/units/UnitServices.h"
#include "platform/core/Reflect.h"

namespace mf {
namespace {

void SetAll(const std::vector<Ref<Entity>>& list, bool active) {
  for (const Ref<Entity>& e : list)
    if (e) e->SetActive(active);
}

}  // namespace

// On a unit without an Animator this stays empty, and the Show methods then skip the rig.
void NewModelController::Awake() { anim = GetComponent<Animator>(); }
void NewModelController::Start() { ShowNewModels(); }

void NewModelController::ShowNewModels() {
  // The new list is applied last, so an entity that is in both lists ends up active.
  SetAll(oldModels, false);
  SetAll(newModels, true);
  // The old list decides for both looks whether the weapon is multi-projectile; while it is empty,
  // newProjectilePoint is the one that counts.
  UnitServices::SetProjectilePoints(entity(), !oldProjectilePoints.empty(), newProjectilePoint, newProjectilePoints);
  if (anim) anim->SetRig(newAvatar);
}

void NewModelController::ShowOldModels() {
  SetAll(oldModels, true);
  SetAll(newModels, false);
  UnitServices::SetProjectilePoints(entity(), !oldProjectilePoints.empty(), oldProjectilePoint, oldProjectilePoints);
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
