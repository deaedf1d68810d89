// Vectors, rotations and colours as the engine and the game speak of them, on GLM.
// Positions and sizes are in world units; angles given to the helpers are in degrees.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace mf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm stores (w, x, y, z); designer data and the driver use [x, y, z, w]
using Mat4 = glm::mat4;

/// Linear RGBA, each channel in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (the usual game-engine order).
inline Quat EulerDegrees(const Vec3& deg) {
  const Vec3 r = glm::radians(deg);
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
         glm::angleAxis(r.z, Vec3(0, 0, 1));
}

/// Rotation that looks along `forward` (+Z is forward) with `up` as near to up as possible.
inline Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0)) {
  if (glm::length(forward) < 1e-6f) return kIdentityRotation;
  const Vec3 f = glm::normalize(forward);
  Vec3 u = up;
  if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) u = Vec3(0, 0, 1);
  return glm::quatLookAtLH(f, u);
}

/// World axes of a rotation: +Z forward, +Y up, +X right (left-handed, as game engines use).
inline Vec3 Forward(const Quat& q) { return q * Vec3(0, 0, 1); }
inline Vec3 Up(const Quat& q) { return q * Vec3(0, 1, 0); }
inline Vec3 Right(const Quat& q) { return q * Vec3(1, 0, 0); }

}  // namespace mf
