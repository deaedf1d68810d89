// Rotation helpers of the scene behaviours, safe for the degenerate inputs a scene can
// produce (zero vectors, opposite vectors): they never return NaN.
#pragma once

#include "platform/math/Math.h"

namespace mf {

/// The shortest rotation turning direction `from` onto direction `to`. Identity when either
/// is (near) zero; a half turn about an axis perpendicular to `from` when they are opposite.
[[nodiscard]] Quat FromToRotation(const Vec3& from, const Vec3& to);

/// The rotation that looks along `forward` with `up` as near to up as possible, or `previous`
/// when `forward` or `up` is (near) zero or not finite.
[[nodiscard]] Quat LookRotationOr(const Vec3& forward, const Vec3& up, const Quat& previous);

}  // namespace mf
