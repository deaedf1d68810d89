/*
 * Shows off the first unit of each kind with a camera movement and keeps a stored flag per kind id
 * so that it happens once.
 */
#include "game/units/PlayerController.h"

#include "game/core/SaveManager.h"
#include "game/units/CameraController.h"
#include "platform/core/Reflect.h"

namespace mf {

void PlayerController::CheckForUnlockCamMovement() {
  // The flag is written even when no camera controller exists, so a showcase skipped that way is
  // not made up for later.
  if (SaveManager::GetUnitUnlocked(id) != 0) return;
  SaveManager::SetUnitUnlocked(id, 1);
  if (Keldrin::CameraController::instance) Keldrin::CameraController::instance->DoMergeCamMovement(entity());
}

}  // namespace mf

using mf::PlayerController;
MF_TYPE(PlayerController, mf::Component) {
  t.Field("id", &PlayerController::id).Required();
  t.Field("mergeResult", &PlayerController::mergeResult);
  t.Check("mergeResult", "a unit template with a PlayerController, or null for the last kind",
          [](const PlayerController& p) { return !p.mergeResult || p.mergeResult->GetComponent<PlayerController>(); });
  t.Method("CheckForUnlockCamMovement", &PlayerController::CheckForUnlockCamMovement);
}
