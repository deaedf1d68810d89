#include "platform/numbers/Random.h"

namespace mf {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kStream = 1442695040888963407ull;  // fixed stream; the seed picks the start
constexpr uint32_t kValueSteps = 1u << 24;            // float has 24 bits of mantissa
}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  // The reference PCG32 seeding: one step, add the seed, one more step.
  state_ = 0;
  increment_ = kStream | 1u;
  (void)NextUInt32();
  state_ += seed;
  (void)NextUInt32();
}

uint32_t Random::NextUInt32() {
  uint64_t old = state_;
  state_ = old * kMultiplier + increment_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Random::Below(uint32_t bound) {
  uint32_t threshold = (0u - bound) % bound;  // 2^32 mod bound: the biased low draws
  for (;;) {
    uint32_t r = NextUInt32();
    if (r >= threshold) return r % bound;
  }
}

int Random::RangeInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The span fits in 32 bits unsigned even for INT_MIN..INT_MAX.
  auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + Below(span));
}

float Random::Value() {
  return static_cast<float>(Below(kValueSteps + 1)) / static_cast<float>(kValueSteps);
}

float Random::Range(float min, float max) {
  float lo = min < max ? min : max;
  float hi = min < max ? max : min;
  float t = Value();
  // The end points are returned exactly; in between, float rounding may not overshoot.
  if (t == 0.0f) return lo;
  if (t == 1.0f) return hi;
  float v = lo + (hi - lo) * t;
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

}  // namespace mf
