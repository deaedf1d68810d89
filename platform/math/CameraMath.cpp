/*
 * Converts between world points, pixels and rays for one perspective camera. Each public function
 * first passes its camera through Sane, so the matrices and the direct formulas work from the same
 * limits. WorldToScreen goes forward through both matrices, ScreenToWorld undoes that without
 * inverting a matrix, and ScreenPointToRay builds on ScreenToWorld. A change to one direction must
 * be matched in the other.
 */
#include "platform/math/CameraMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace mf {

namespace {

// A camera straight from designer data or a zero-sized window must still give finite
// numbers, so each value is pulled into the range where the maths holds.
CameraView Sane(const CameraView& c) {
  CameraView s = c;
  auto finiteOr = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
  s.fieldOfViewDegrees = std::clamp(finiteOr(c.fieldOfViewDegrees, 60.0f), 0.01f, 179.0f);
  s.nearPlane = std::max(finiteOr(c.nearPlane, 0.3f), 1e-4f);
  // Keeps far beyond near, since the projection divides by their difference: near 0.3 with far 0.1
  // gives far 0.3004.
  s.farPlane = std::max(finiteOr(c.farPlane, 1000.0f), s.nearPlane * 1.001f + 1e-4f);
  s.viewportWidth = std::max(finiteOr(c.viewportWidth, 1.0f), 1.0f);
  s.viewportHeight = std::max(finiteOr(c.viewportHeight, 1.0f), 1.0f);
  const float len = glm::length(c.rotation);
  // Unit length matters because ViewMatrix uses the conjugate as the inverse; a zero quaternion
  // cannot be normalised and becomes the identity.
  s.rotation = std::isfinite(len) && len > 1e-6f ? c.rotation / len : kIdentityRotation;
  return s;
}

float Aspect(const CameraView& s) { return s.viewportWidth / s.viewportHeight; }
float TanHalfFov(const CameraView& s) { return std::tan(glm::radians(s.fieldOfViewDegrees) * 0.5f); }

}  // namespace

Mat4 ViewMatrix(const CameraView& camera) {
  const CameraView s = Sane(camera);
  // The inverse of the camera's placement: the right-hand factor acts first, moving the camera to
  // the origin before the rotation is undone.
  return glm::mat4_cast(glm::conjugate(s.rotation)) * glm::translate(Mat4(1.0f), -s.position);
}

Mat4 ProjectionMatrix(const CameraView& camera) {
  const CameraView s = Sane(camera);
  return glm::perspectiveLH_NO(glm::radians(s.fieldOfViewDegrees), Aspect(s), s.nearPlane, s.farPlane);
}

Vec3 WorldToScreen(const CameraView& camera, Vec3 world) {
  const CameraView s = Sane(camera);
  const Vec4 view = ViewMatrix(s) * Vec4(world, 1.0f);
  const Vec4 clip = ProjectionMatrix(s) * view;
  // On the camera's own plane the point has no screen position; keep the numbers finite.
  constexpr float kTiny = 1e-7f;
  // For this projection w is the view depth; keeping its sign leaves points just behind the camera
  // mirrored.
  const float w = std::abs(clip.w) < kTiny ? std::copysign(kTiny, clip.w) : clip.w;
  const Vec2 ndc(clip.x / w, clip.y / w);
  return Vec3((ndc.x + 1.0f) * 0.5f * s.viewportWidth, (ndc.y + 1.0f) * 0.5f * s.viewportHeight, view.z);
}

Vec3 ScreenToWorld(const CameraView& camera, Vec3 screenWithDepth) {
  const CameraView s = Sane(camera);
  const float ndcX = screenWithDepth.x / s.viewportWidth * 2.0f - 1.0f;
  const float ndcY = screenWithDepth.y / s.viewportHeight * 2.0f - 1.0f;
  const float depth = screenWithDepth.z;
  const float tanHalf = TanHalfFov(s);
  // Half the visible height at a depth is tanHalf * depth: 60 degrees at depth 10 gives about
  // 5.77, and a 1080 by 1920 viewport about 3.25 across.
  const Vec3 view(ndcX * tanHalf * Aspect(s) * depth, ndcY * tanHalf * depth, depth);
  return s.position + s.rotation * view;
}

Ray ScreenPointToRay(const CameraView& camera, Vec2 pixel) {
  const CameraView s = Sane(camera);
  Ray ray;
  ray.origin = ScreenToWorld(s, Vec3(pixel, s.nearPlane));
  ray.direction = glm::normalize(ray.origin - s.position);
  return ray;
}

}  // namespace mf
