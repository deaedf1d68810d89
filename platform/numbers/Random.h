// A small seeded random generator (PCG32, XSH-RR output). The same seed always gives the same
// stream on every machine, so spawns, drops and tests replay exactly. Not for cryptography.
#pragma once

#include <cstdint>

namespace mf {

class Random {
 public:
  /// A generator whose stream is fixed by `seed`.
  explicit Random(uint64_t seed);

  /// Restarts the stream as if freshly made with `seed`.
  void Seed(uint64_t seed);

  /// The next raw 32 uniform bits.
  [[nodiscard]] uint32_t NextUInt32();
  /// Uniform int in [minInclusive, maxExclusive), without modulo bias; min when max <= min.
  [[nodiscard]] int RangeInt(int minInclusive, int maxExclusive);
  /// Uniform float in [0, 1], both ends possible: k / 2^24 for k uniform in [0, 2^24].
  [[nodiscard]] float Value();
  /// Uniform float between `min` and `max`, both ends included (either order).
  [[nodiscard]] float Range(float min, float max);

 private:
  /// Uniform in [0, bound) for bound >= 1, by rejection (Lemire's threshold).
  uint32_t Below(uint32_t bound);

  uint64_t state_ = 0;
  uint64_t increment_ = 0;  // odd; selects the stream
};

}  // namespace mf
