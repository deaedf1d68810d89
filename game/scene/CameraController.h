// A smoothed follow camera for the entity tagged "Player": F stops and resumes following,
// Q and E orbit about the world up axis (Q wins when both are held). Until a "Player" exists
// it does nothing; the camera always looks at the target, keeping its last rotation when the
// look direction is degenerate.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class CameraController : public Component {
 public:
  static constexpr const char* kTargetTag = "Player";

  float rotateSpeed = 1.0f;     // orbit step, degrees per frame
  float offsetDistance = 10.0f; // world units behind the target (along -z) at the start
  float offsetHeight = 5.0f;    // world units above the target at the start
  float smoothing = 5.0f;       // follow rate per second

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  [[nodiscard]] bool following() const { return following_; }
  [[nodiscard]] float rotate() const { return rotate_; }
  [[nodiscard]] const Vec3& offset() const { return offset_; }
  [[nodiscard]] const Ref<Entity>& cameraTarget() const { return cameraTarget_; }

 private:
  /// Finds the target and sets the starting offset; false while there is none.
  bool FindTarget();

  Ref<Entity> cameraTarget_;
  float rotate_ = 0;
  Vec3 offset_{0, 0, 0};
  bool following_ = true;
  Vec3 lastPosition_{0, 0, 0};
};

}  // namespace mf
