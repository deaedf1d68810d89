/*
 * Moves and turns the camera after its target each frame. Update computes the pose from the
 * position LateUpdate stored in the frame before, and lastPosition_ carries it across.
 */
#include "game/scene/CameraController.h"

#include <algorithm>

#include "game/scene/Rotations.h"
#include "game/scene/SceneSearch.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Input.h"

namespace mf {

void CameraController::Start() { FindTarget(); }

bool CameraController::FindTarget() {
  if (cameraTarget_) return true;
  cameraTarget_ = FindWithTag(world(), kTargetTag);
  if (!cameraTarget_) return false;
  const Vec3 p = cameraTarget_->transform().position();
  // Seeds the smoothing at the starting offset, so the camera begins there instead of gliding in
  // from the origin.
  lastPosition_ = Vec3(p.x, p.y + offsetHeight, p.z - offsetDistance);
  offset_ = Vec3(0, offsetHeight, -offsetDistance);
  return true;
}

void CameraController::Update() {
  // Retried each frame, since the target may appear after Start.
  if (!FindTarget()) return;
  const Input* input = Input::Find();
  if (input && input->GetKeyDown("F")) following_ = !following_;
  rotate_ = input && input->GetKey("Q") ? -1.0f : input && input->GetKey("E") ? 1.0f : 0.0f;

  const Vec3 target = cameraTarget_->transform().position();
  if (following_) {
    offset_ = glm::angleAxis(glm::radians(rotate_ * rotateSpeed), Vec3(0, 1, 0)) * offset_;
    // Smoothing 5 at 0.02 s closes a tenth of the gap; the clamp stops a long frame, such as 0.5 s
    // giving 2.5, from overshooting.
    const float k = std::clamp(smoothing * Engine::Current().time().deltaTime, 0.0f, 1.0f);
    transform().SetPosition(lastPosition_ + (target + offset_ - lastPosition_) * k);
  } else {
    // Holds the spot, while the rotation below still tracks the target.
    transform().SetPosition(lastPosition_);
  }
  const Quat now = transform().rotation();
  transform().SetRotation(LookRotationOr(target - transform().position(), Vec3(0, 1, 0), now));
}

void CameraController::LateUpdate() {
  if (cameraTarget_) lastPosition_ = transform().position();
}

}  // namespace mf

using mf::CameraController;
MF_TYPE(CameraController, mf::Component) {
  t.Field("rotateSpeed", &CameraController::rotateSpeed);
  t.Field("offsetDistance", &CameraController::offsetDistance);
  t.Field("offsetHeight", &CameraController::offsetHeight);
  t.Field("smoothing", &CameraController::smoothing);
  t.Property("following", [](const CameraController& c) { return c.following(); });
  t.Property("rotate", [](const CameraController& c) { return c.rotate(); });
  t.Property("offset", [](const CameraController& c) { return c.offset(); });
}
