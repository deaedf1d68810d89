// The merge camera: the first time a merge produces a unit of a kind, the camera flies to the
// new unit, the unit turns to it and plays its merge animation, an unlock effect appears at
// it, and the camera flies back home. Pick-up is off meanwhile. The camera moves on scaled
// time; every wait counts real seconds.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace mf::Keldrin {

class CameraController : public Component {
 public:
  static inline Ref<CameraController> instance;

  float mergeCamMoveSpeed = 2.0f;  // approach and return factor per second of scaled time
  float stoppingDistance = 1.0f;   // world units: close enough to the unit, and to home
  float normalCamDelay = 1.0f;     // seconds of real time held near the unit

  void Awake() override;

  /// Starts the showcase of `target` on this camera.
  void DoMergeCamMovement(Entity& target);
  Routine DoMergeCamMovementCo(Ref<Entity> target);
  Routine PlayTargetMergeAnim(Ref<Entity> target);

  [[nodiscard]] bool showing() const { return showing_; }

 private:
  /// One approach step toward `to`; false once within stoppingDistance.
  bool StepToward(Vec3 to);

  Ref<Animator> anim;
  bool showing_ = false;
};

}  // namespace mf::Keldrin
