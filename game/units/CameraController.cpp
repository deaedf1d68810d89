/*
 * Runs the merge showcase as two routines side by side: one moves the camera to the unit and back,
 * the other times the unit's animation and unlock effect. Both hold the unit by Ref and test it
 * again after their waits, since it can vanish between frames. The camera entity itself moves, and
 * its starting position is restored at the end.
 */
#include "game/units/CameraController.h"

#include <algorithm>

#include "game/battle/ObjectPoolManager.h"
#include "game/battle/Weapon.h"
#include "game/units/MergeController.h"
#include "game/units/PickupController.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"

namespace mf::Keldrin {
namespace {

void SetPickupDisabled(bool disabled) {
  if (PickupController::instance) PickupController::instance->disabled = disabled;
}

}  // namespace

void CameraController::Awake() {
  instance = this;
  anim = GetComponent<Animator>();
}

void CameraController::DoMergeCamMovement(Entity& target) {
  StartRoutine("DoMergeCamMovementCo", DoMergeCamMovementCo(Ref<Entity>(&target)));
}

bool CameraController::StepToward(Vec3 to) {
  const Vec3 at = transform().position();
  if (glm::distance(at, to) <= stoppingDistance) return false;
  // The step is a share of the remaining distance, so the camera slows as it nears. At speed 2 a
  // frame of 0.02 seconds covers 4 percent; a frame of 0.6 seconds would give 1.2, and the clamp
  // to 1 stops it at the goal.
  const float f = std::clamp(float(world().time().deltaTime) * mergeCamMoveSpeed, 0.0f, 1.0f);
  transform().SetPosition(at + (to - at) * f);
  return true;
}

// The target may be destroyed on the way (a base upgrade replaces low kinds): its own steps
// are skipped, and the camera still returns home and gives pick-up back.
Routine CameraController::DoMergeCamMovementCo(Ref<Entity> target) {
  showing_ = true;
  // The matching call near the end gives pick-up back, so an early co_return in between would
  // leave it off.
  SetPickupDisabled(true);
  co_await WaitForEndOfFrame();
  // Home must be read before the first step, as the return flight and the final placement both use
  // it.
  const Vec3 home = transform().position();
  if (anim) anim->SetTrigger("Merge");
  if (Weapon* w = target ? target->GetComponent<Weapon>() : nullptr) w->StopWeapon();
  co_await WaitForNextFrame();
  co_await WaitForEndOfFrame();
  if (target) {
    if (auto* a = target->GetComponent<Animator>()) a->SetSpeed(1);
    // Started without being awaited, so the animation's timing does not depend on how long the
    // flight takes.
    StartRoutine("PlayTargetMergeAnim", PlayTargetMergeAnim(target));
    Vec3 d = transform().position() - target->transform().position();
    // Normalizing a zero-length vector would divide by zero, so a camera right at the unit gives a
    // zero direction.
    d = glm::length(d) <= 0.00001f ? Vec3(0.0f) : glm::normalize(d);
    // Height is dropped so the unit turns towards the camera without tilting: an offset of (3, 4,
    // 0) normalizes to (0.6, 0.8, 0) and is looked along as (0.6, 0, 0).
    target->transform().SetRotation(LookRotation(Vec3(d.x, 0, d.z)));
  }
  while (target && StepToward(target->transform().position())) co_await WaitForNextFrame();
  if (target) co_await WaitForSecondsRealtime(normalCamDelay);
  if (anim) anim->SetTrigger("Normal");
  if (Weapon* w = target ? target->GetComponent<Weapon>() : nullptr) w->StartWeapon();
  while (StepToward(home)) co_await WaitForNextFrame();
  // The return loop stops within stoppingDistance of home; this closes the gap, so repeated
  // showcases do not shift the camera.
  transform().SetPosition(home);
  SetPickupDisabled(false);
  showing_ = false;
}

Routine CameraController::PlayTargetMergeAnim(Ref<Entity> target) {
  co_await WaitForSecondsRealtime(0.55);
  if (!target) co_return;
  if (auto* a = target->GetComponent<Animator>()) a->Play("MergeAnim");
  co_await WaitForSecondsRealtime(0.5);
  if (!target) co_return;
  const MergeController* merge = target->GetComponent<MergeController>();
  // Reached 1.05 real seconds after this routine starts. The effect takes its rotation from
  // mergeFx when there is one, and the identity otherwise.
  if (merge && merge->mergeUnlockFx) {
    const Quat r = merge->mergeFx ? merge->mergeFx->transform().rotation() : kIdentityRotation;
    ObjectPoolManager::SpawnObject(*merge->mergeUnlockFx, target->transform().position() + merge->mergeFxOffset, r);
  }
}

}  // namespace mf::Keldrin

namespace {
using CameraController = mf::Keldrin::CameraController;
void FillCameraController(mf::TypeBuilder<CameraController>& t) {
  t.Field("mergeCamMoveSpeed", &CameraController::mergeCamMoveSpeed).Required();
  t.Field("stoppingDistance", &CameraController::stoppingDistance).Required();
  t.Field("normalCamDelay", &CameraController::normalCamDelay).Required();
  t.Check("mergeCamMoveSpeed", "a speed above 0 (the camera would never arrive)",
          [](const CameraController& c) { return c.mergeCamMoveSpeed > 0; });
  t.Check("stoppingDistance", "a distance above 0 (the camera would never stop)",
          [](const CameraController& c) { return c.stoppingDistance > 0; });
  t.Check("normalCamDelay", "seconds, 0 to 3600",
          [](const CameraController& c) { return mf::DataLimits::Seconds(c.normalCamDelay); });
  t.Property("showing", [](const CameraController& c) { return c.showing(); });
}
[[maybe_unused]] const mf::TypeInfo& kCameraControllerType =
    mf::RegisterType<CameraController, mf::Component>("Keldrin::CameraController", &FillCameraController);
}  // namespace
