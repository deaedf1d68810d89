/*
 * Caches the main camera's entity once in Start, then turns this entity to the camera's axes on
 * each fixed step.
 */
#include "game/scene/FaceCamera.h"

#include "game/scene/Rotations.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Camera.h"

namespace mf {

void FaceCamera::Start() {
  if (Camera* main = Camera::Main()) camera = &main->entity();
}

void FaceCamera::FixedUpdate() {
  if (!camera) return;
  const Quat r = camera->transform().rotation();
  // The camera's rotated +Z and +Y serve as forward and up; the entity's current rotation is the
  // fallback.
  transform().SetRotation(LookRotationOr(r * Vec3(0, 0, 1), r * Vec3(0, 1, 0), transform().rotation()));
}

}  // namespace mf

using mf::FaceCamera;
MF_TYPE(FaceCamera, mf::Component) {}
