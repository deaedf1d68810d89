// A ribbon behind a moving entity: the world positions it passed through during the last
// `time` seconds of scaled time. Switching the component on or off clears the ribbon, so a
// pooled projectile thrown again does not draw a streak from where it was last.
#pragma once

#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/scene/RendererRegistry.h"

namespace mf {

struct TrailPoint {
  Vec3 position;  // world units
  double time;    // game clock (scaled seconds) when recorded
};

class TrailRenderer : public Component {
 public:
  float time = 0.5f;              // scaled seconds a point stays
  float width = 0.2f;             // world units
  Color color{1, 1, 1, 1};
  float minVertexDistance = 0;    // world units moved before a new point is kept

  /// Points oldest first; the newest is the entity's position at the last LateUpdate.
  /// Transient: valid until the next LateUpdate or Clear.
  [[nodiscard]] std::span<const TrailPoint> points() const {
    return {points_.data() + first_, points_.size() - first_};
  }
  /// Forgets every point.
  void Clear() {
    points_.clear();
    first_ = 0;
  }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend class RendererRegistry;
  RegistrySlot registrySlot_;
  // Points from `first_` on are live; the expired ones before it are dropped in a batch, so
  // the list keeps its storage and a long flight allocates nothing.
  std::vector<TrailPoint> points_;
  size_t first_ = 0;
};

}  // namespace mf
