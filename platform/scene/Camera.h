// A perspective camera. The main camera is the first enabled camera, in scene order, on an
// active entity tagged "MainCamera"; conversions use the entity's pose and the screen size.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/CameraMath.h"

namespace mf {

class Camera : public Component {
 public:
  float fieldOfView = 60;       // vertical, degrees
  float nearClipPlane = 0.3f;   // world units
  float farClipPlane = 1000;    // world units
  /// World units added to the entity's position for what is seen: the drawing and the screen
  /// conversions. Set by a framing that fits the view to the screen, so the entity itself (and
  /// whatever moves it) keeps its place. Not designer data.
  Vec3 viewOffset{0.0f, 0.0f, 0.0f};

  ~Camera() override;

  /// The main camera, or null. Transient: do not keep the pointer across frames.
  [[nodiscard]] static Camera* Main();

  /// This camera on the current screen (pose from the entity's world transform, moved by
  /// `viewOffset`).
  [[nodiscard]] CameraView view() const;
  /// Pixel x, y (origin bottom left) and depth z in world units in front of the camera.
  [[nodiscard]] Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// The world point at pixel x, y and depth z world units.
  [[nodiscard]] Vec3 ScreenToWorldPoint(const Vec3& screenWithDepth) const;
  /// The ray from the near plane through a pixel (origin bottom left).
  [[nodiscard]] Ray ScreenPointToRay(const Vec2& pixel) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace mf
