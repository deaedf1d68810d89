/*
 * Builds rotations from direction vectors, screening out unusable input before any division or
 * normalisation. Both functions share kTiny as the limit below which a length counts as zero.
 */
#include "game/scene/Rotations.h"

#include <cmath>

namespace mf {

namespace {
constexpr float kTiny = 1e-6f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  // Comparisons with NaN are false, so the length tests alone would let a NaN vector through.
  if (!Finite(from) || !Finite(to) || lf < kTiny || lt < kTiny) return kIdentityRotation;
  const Vec3 a = from / lf, b = to / lt;
  const float cosine = glm::dot(a, b);
  if (cosine < -1.0f + kTiny) {
    // Opposite: any axis perpendicular to `from` gives the half turn.
    Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
    // When `from` lies along X the first cross product vanishes, so Y is used instead: (1, 0, 0)
    // gives the axis (0, 0, -1).
    if (glm::length(axis) < kTiny) axis = glm::cross(Vec3(0, 1, 0), a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  return glm::normalize(glm::rotation(a, b));
}

Quat LookRotationOr(const Vec3& forward, const Vec3& up, const Quat& previous) {
  if (!Finite(forward) || !Finite(up) || glm::length(forward) < kTiny || glm::length(up) < kTiny) return previous;
  return LookRotation(forward, up);
}

}  // namespace mf
