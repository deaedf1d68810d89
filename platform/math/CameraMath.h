// The perspective camera's maths: view and projection matrices for drawing, and the
// conversions between world points, screen pixels and rays that the game and the UI use.
// Screen space is pixels with the origin at the bottom left; a screen point's z is its depth,
// the distance in world units along the camera's forward axis (positive in front).
#pragma once

#include "platform/math/Math.h"

namespace mf {

/// Everything a conversion needs to know about one camera on one viewport.
struct CameraView {
  Vec3 position{0.0f, 0.0f, 0.0f};  // world units
  Quat rotation = kIdentityRotation; // +Z forward, +Y up, +X right
  float fieldOfViewDegrees = 60.0f;  // vertical, degrees
  float nearPlane = 0.3f;            // world units in front of the camera, > 0
  float farPlane = 1000.0f;          // world units, > nearPlane
  float viewportWidth = 1080.0f;     // pixels
  float viewportHeight = 1920.0f;    // pixels
};

/// A half-line in world space; `direction` has length 1.
struct Ray {
  Vec3 origin{0.0f, 0.0f, 0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  /// The point `distance` world units along the ray.
  [[nodiscard]] Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// World to view space. View space keeps the world's handedness: +X right, +Y up, +Z forward.
[[nodiscard]] Mat4 ViewMatrix(const CameraView& camera);
/// View space to OpenGL clip space (depth -1 at the near plane, +1 at the far plane).
/// Drawing with ProjectionMatrix × ViewMatrix puts every point where WorldToScreen says.
[[nodiscard]] Mat4 ProjectionMatrix(const CameraView& camera);
/// Pixel x, y (origin bottom left) and depth z in world units along forward (negative
/// behind the camera, where x and y come out mirrored and mean nothing on screen).
[[nodiscard]] Vec3 WorldToScreen(const CameraView& camera, Vec3 world);
/// The world point seen at pixel x, y at depth z world units along forward.
[[nodiscard]] Vec3 ScreenToWorld(const CameraView& camera, Vec3 screenWithDepth);
/// The ray through a pixel (origin bottom left): starts on the near plane, points away
/// from the camera.
[[nodiscard]] Ray ScreenPointToRay(const CameraView& camera, Vec2 pixel);

}  // namespace mf
