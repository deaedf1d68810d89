#include "game/units/PickupController.h"

#include "game/battle/Weapon.h"
#include "game/units/MergeController.h"
#include "game/units/PlayerSpotManager.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Input.h"

namespace mf {
namespace {

bool PointerRay(uint32_t mask, RaycastHit& hit) {
  const Input* input = Input::Find();
  const Camera* camera = Camera::Main();
  if (!input || !camera) return false;
  const Ray ray = camera->ScreenPointToRay(input->pointerPosition());
  return Physics::Raycast(ray.origin, ray.direction, hit, mask);
}

}  // namespace

void PickupController::Awake() { instance = this; }

void PickupController::Update() {
  if (disabled) return;
  const Input* input = Input::Find();
  if (!input) return;
  if (input->GetPointerDown() && !currentPickedUpUnit) Lift();
  if (input->GetPointer() && currentPickedUpUnit) Drag();
  if (input->GetPointerUp() && currentPickedUpUnit) Release();
}

void PickupController::Lift() {
  Physics::SyncTransforms();  // units made or moved since the last physics step are where they stand
  RaycastHit hit;
  if (!PointerRay(kDefaultRaycastMask, hit) || !hit.entity) return;
  Entity& unit = *hit.entity;
  MergeController* merge = unit.GetComponent<MergeController>();
  if (!merge) return;
  currentPickedUpUnit = &unit;
  if (Weapon* w = unit.GetComponent<Weapon>()) w->StopWeapon();
  merge->OnPickup();
  // A unit on no slot (one left carried by an earlier release) is simply lifted again.
  if (PlayerSpotManager::instance)
    if (PlayerSpot* spot = PlayerSpotManager::instance->GetSpot(&unit)) spot->occupant.Reset();
  onPickedUp.Raise(unit);
}

void PickupController::Drag() {
  RaycastHit hit;
  if (!PointerRay(layerToCheck, hit)) return;
  currentPickedUpUnit->transform().SetPosition(hit.point + Vec3(0, pickupHeight, 0));
}

void PickupController::Release() {
  Entity& unit = *currentPickedUpUnit;
  onDrop.Raise(unit);
  if (!currentPickedUpUnit) return;  // a subscriber destroyed it
  if (MergeController* merge = unit.GetComponent<MergeController>(); merge && merge->TryMerge()) {
    currentPickedUpUnit.Reset();
    return;
  }
  DropToClosestSpot();
}

bool PickupController::DropToClosestSpot() {
  Entity& unit = *currentPickedUpUnit;
  PlayerSpotManager& slots = *PlayerSpotManager::instance;
  PlayerSpot* spot = slots.GetClosestEmptyPlayerSpot(unit.transform().position());
  if (!spot || spot->occupant) {
    // The unit's own slot was filled while it was carried (a summon) and no open slot is
    // empty: take the first empty slot and open it as a summon does. With every slot taken
    // the unit stays carried, and the next release tries again.
    spot = slots.GetEmptySpot();
    if (!spot) {
      Engine::Current().log().Warning("drop: every slot is taken; the unit stays carried");
      return false;
    }
    if (!spot->unlocked) spot->Activate();
  }
  spot->occupant = &unit;
  unit.transform().SetPosition(spot->SpotPosition());
  if (Weapon* w = unit.GetComponent<Weapon>()) w->StartWeapon();
  if (MergeController* merge = unit.GetComponent<MergeController>()) merge->OnDrop();
  currentPickedUpUnit.Reset();
  return true;
}

}  // namespace mf

using mf::PickupController;
MF_TYPE(PickupController, mf::Component) {
  t.Field("layerToCheck", &PickupController::layerToCheck).Required();
  t.Field("pickupHeight", &PickupController::pickupHeight);
  t.Field("disabled", &PickupController::disabled);
  t.Field("pickupColor", &PickupController::pickupColor);
  t.Field("canMergeColor", &PickupController::canMergeColor).Required();
  // Held higher than the merge range above its partner, a unit could never merge.
  t.Check("pickupHeight", "a height below the merge range (3.0)",
          [](const PickupController& p) { return p.pickupHeight >= 0 && p.pickupHeight < mf::MergeController::kMergeRange; });
  t.Property("currentPickedUpUnit", [](const PickupController& p) { return p.currentPickedUpUnit; });
  t.Method("DisablePickup", &PickupController::DisablePickup);
  t.Method("EnablePickup", &PickupController::EnablePickup);
}
