// A short burst of small shapes flung out from the entity each time it is enabled (death,
// hit, merge and unlock effects): drawn by the front end from the burst's start and the game
// clock alone, so the particles cost no entities and freeze with the game. Where each particle
// flies is fixed by the burst's place and count of bursts, never by the game's random numbers.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RendererRegistry.h"

namespace mf {

struct Particle {
  Vec3 position;  // world units
  float size;     // world units across
  Color color;
};

class ParticleBurst : public Component {
 public:
  int count = 12;
  MeshShape shape = MeshShape::Sphere;
  Color color{1, 1, 1, 1};     // at the start of a particle's life
  Color endColor{1, 1, 1, 0};  // at its end
  float size = 0.2f;           // world units, at the start
  float endSize = 0.05f;       // world units, at the end
  float speed = 3;             // world units per second; each particle flies at 50-100 % of it
  float upward = 0.5f;         // 0 flings every way, 1 straight up
  float gravity = 9.8f;        // world units per second squared, downward
  float lifetime = 0.5f;       // scaled seconds
  Vec3 center{0, 0, 0};        // where the burst starts, local units from the entity

  void OnEnable() override;
  void OnDisable() override;

  /// Particle `i` (< count) at `now` on the game clock; false once its life is over.
  [[nodiscard]] bool ParticleAt(int i, double now, Particle& out) const;
  [[nodiscard]] double startTime() const { return start_; }

 private:
  friend class RendererRegistry;
  RegistrySlot registrySlot_;
  double start_ = 0;
  Vec3 origin_{0, 0, 0};
  uint32_t seed_ = 0;
  uint32_t bursts_ = 0;
};

}  // namespace mf
