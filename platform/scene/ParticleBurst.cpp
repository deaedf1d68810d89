/*
 * Computes a burst of particles as a function of time: no particle is stored or stepped. OnEnable
 * fixes the start time, origin and seed, and ParticleAt derives a particle's position, size and
 * colour from them and the current field values, so the same index and time give the same result
 * in any call order.
 */
#include "platform/scene/ParticleBurst.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"

namespace mf {

namespace {

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

float Unit(uint32_t& state) {
  state = Mix(state + 0x9e3779b9U);
  // Keeping 24 bits makes the conversion to float exact, so the largest result is 1 - 2^-24 and
  // never rounds up to 1.
  return float(state >> 8) / float(1u << 24);  // [0, 1)
}

Color Lerp(const Color& a, const Color& b, float k) {
  return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

}  // namespace

void ParticleBurst::OnEnable() {
  start_ = world().time().time;
  origin_ = Vec3(transform().localToWorld() * Vec4(center, 1.0f));
  ++bursts_;
  // The bursts_ count varies the seed when the component is enabled again at the same spot.
  seed_ = Mix(std::bit_cast<uint32_t>(origin_.x) ^ Mix(std::bit_cast<uint32_t>(origin_.z) ^ Mix(bursts_)));
  if (Engine* e = Engine::TryCurrent())
    if (auto* r = e->Find<RendererRegistry>()) r->Join(*this);
}

void ParticleBurst::OnDisable() {
  if (registrySlot_.registry) registrySlot_.registry->Leave(*this);
}

bool ParticleBurst::ParticleAt(int i, double now, Particle& out) const {
  const float age = float(now - start_);
  if (i < 0 || i >= count || lifetime <= 0 || age < 0 || age > lifetime) return false;
  // Mix(0) is 0; the + 1 keeps particle 0 from starting at the bare seed.
  uint32_t state = seed_ ^ Mix(uint32_t(i) + 1);
  // Each Unit call advances state, so reordering these draws changes the particles. A uniform
  // height with a uniform turn spreads directions evenly over the sphere.
  const float z = 2 * Unit(state) - 1, turn = 6.2831853f * Unit(state), pace = 0.5f + 0.5f * Unit(state);
  const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
  const Vec3 any(ring * std::cos(turn), z, ring * std::sin(turn));
  const float up = std::clamp(upward, 0.0f, 1.0f);
  Vec3 dir = any * (1 - up) + Vec3(0, 1, 0) * up;
  const float len = glm::length(dir);
  // With upward 0.5, a direction straight down cancels to zero length, which cannot be normalised.
  dir = len > 1e-5f ? dir / len : Vec3(0, 1, 0);
  out.position = origin_ + dir * (speed * pace * age) + Vec3(0, -0.5f * gravity * age * age, 0);
  const float k = age / lifetime;
  out.size = size + (endSize - size) * k;
  out.color = Lerp(color, endColor, k);
  return true;
}

}  // namespace mf

using mf::ParticleBurst;
MF_TYPE(ParticleBurst, mf::Component) {
  t.Field("count", &ParticleBurst::count)
      .Check("count", "a particle count within [1, 64]", [](const ParticleBurst& b) { return b.count >= 1 && b.count <= 64; });
  t.Field("shape", &ParticleBurst::shape);
  t.Field("color", &ParticleBurst::color);
  t.Field("endColor", &ParticleBurst::endColor);
  t.Field("size", &ParticleBurst::size);
  t.Field("endSize", &ParticleBurst::endSize);
  t.Field("speed", &ParticleBurst::speed);
  t.Field("upward", &ParticleBurst::upward);
  t.Field("gravity", &ParticleBurst::gravity);
  t.Field("center", &ParticleBurst::center);
  t.Field("lifetime", &ParticleBurst::lifetime)
      .Check("lifetime", "a positive lifetime, at most 3600 s",
             [](const ParticleBurst& b) { return mf::DataLimits::Interval(b.lifetime); });
}
