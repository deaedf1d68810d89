// The physics queries of game code, on the running engine's collision world. Queries see
// trigger colliders; they use the poses of the last physics step (or of the first query of a
// frame without one), like the contacts do. Without an engine they find nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/ColliderFilter.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace mf {

class Collider;

class Physics {
 public:
  /// Every enabled collider on a layer of `mask` sharing a point with the sphere (world
  /// units), in a fixed order (by collision-world id). Transient pointers.
  [[nodiscard]] static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius,
                                                            uint32_t mask = kAllLayers);
  /// The same into `results` (replaced; its storage is reused, so a caller that keeps one
  /// list asks every frame without allocating). Returns the number found.
  static size_t OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& results,
                              uint32_t mask = kAllLayers);
  /// The same, listing only the colliders `filter` keeps (in the same order).
  static size_t OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& results, uint32_t mask,
                              ColliderFilter filter);
  /// The first collider on a layer of `mask` that a ray of unlimited length from `origin`
  /// along `direction` (any non-zero length) enters; fills `hit` and returns true.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, uint32_t mask = kDefaultRaycastMask);
  /// Moves every collider to its entity's pose now (after code moved entities this frame).
  static void SyncTransforms();
};

}  // namespace mf
