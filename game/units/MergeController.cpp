/*
 * Draws a unit's outline and fuses two equal units into one. PickupController calls OnPickup at
 * the lift and TryMerge at the release, and calls OnDrop once a unit that did not merge gets a
 * slot. In between, the trigger callbacks recolour the outline, with pickedUp_ deciding what a
 * lost contact restores. TryMerge finds its partner through the slot's occupant, so it relies on
 * the slot records kept by PlayerSpotManager.
 */
#include "game/units/MergeController.h"

#include "game/core/RequiredHook.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/units/PickupController.h"
#include "game/units/PlayerController.h"
#include "game/units/PlayerSpotManager.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace mf {

void MergeController::Awake() { outline = GetComponent<Outline>(); }

void MergeController::SetOutline(bool on, const Color* colour) {
  if (!outline) return;
  outline->SetEnabled(on);
  if (colour) outline->SetColor(*colour);
}

void MergeController::OnPickup() {
  if (PickupController::instance) SetOutline(true, &PickupController::instance->pickupColor);
  else SetOutline(true);
  pickedUp_ = true;
}

void MergeController::OnDrop() {
  SetOutline(false);
  pickedUp_ = false;
}

void MergeController::OnTriggerEnter(Collider& other) {
  const Entity& e = other.entity();
  if (!e.GetComponent<MergeController>()) return;
  if (PlayerSpotManager::KindOf(&e) != PlayerSpotManager::KindOf(&entity())) return;
  if (PickupController::instance) SetOutline(true, &PickupController::instance->canMergeColor);
}

void MergeController::OnTriggerExit(Collider& other) {
  if (!other.entity().GetComponent<MergeController>()) return;
  if (pickedUp_ && PickupController::instance) SetOutline(true, &PickupController::instance->pickupColor);
  else if (!pickedUp_) SetOutline(false);
}

bool MergeController::TryMerge() {
  PlayerSpotManager& slots = *PlayerSpotManager::instance;
  const Vec3 at = transform().position();
  // Takes the nearest open slot whether or not it is occupied. If that slot is empty the merge
  // fails, even with an equal unit on the next slot within range.
  PlayerSpot* spot = slots.GetClosestPlayerSpot(at);
  if (!spot || !spot->occupant) return false;
  Entity& partner = *spot->occupant;
  if (&partner == &entity()) return false;
  const PlayerController* self = GetComponent<PlayerController>();
  if (!self || PlayerSpotManager::KindOf(&partner) != self->id) return false;
  if (!self->mergeResult) return false;
  // The distance is three-dimensional, so the carrying height uses up part of the range: 1.0 above
  // the partner, about 2.83 sideways is still enough (1 + 8 = 9).
  if (glm::distance(at, partner.transform().position()) > mergeRange_) return false;

  const PlayerController& partnerKind = *partner.GetComponent<PlayerController>();
  Entity& next = world().Instantiate(*partnerKind.mergeResult, partner.transform().position(), kIdentityRotation);
  if (PlayerController* p = next.GetComponent<PlayerController>()) p->CheckForUnlockCamMovement();
  if (mergeFx)
    ObjectPoolManager::SpawnObject(*mergeFx, next.transform().position() + mergeFxOffset, mergeFx->transform().rotation());
  // The slot passes straight from the partner to the new unit before anything is destroyed, so no
  // save sees it empty. The carried unit needs no such step, as the lift already cleared its slot.
  if (PlayerSpot* partnerSpot = slots.GetSpot(&partner)) partnerSpot->occupant = &next;
  if (UpgradeCanvas::instance) UpgradeCanvas::instance->UpdatePlayerDisplay();
  SetOutline(false);
  if (stopMergeTutorial) stopMergeTutorial();
  // Has to run before the two Destroy calls, since it still reads the partner's position and this
  // unit's kind.
  if (onMerged) onMerged({at, partner.transform().position(), self->id, &next});
  world().Destroy(partner);
  world().Destroy(entity());
  return true;
}

}  // namespace mf

using mf::MergeController;
MF_TYPE(MergeController, mf::Component) {
  MF_REQUIRE_HOOK(t, MergeController::stopMergeTutorial);
  t.Field("mergeFx", &MergeController::mergeFx);
  t.Field("mergeUnlockFx", &MergeController::mergeUnlockFx);
  t.Field("mergeFxOffset", &MergeController::mergeFxOffset).Required();
  t.Property("pickedUp", [](const MergeController& m) { return m.pickedUp(); });
}
