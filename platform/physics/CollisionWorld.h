// The one collision world of a scene: colliders placed by the engine (nothing here moves
// them), trigger contacts between physics steps, and the sphere, ray and closest-point
// queries the game asks for. A uniform grid (BroadPhaseGrid) offers the candidates of contacts
// and sphere queries, Bullet's tree those of rays, and exact shape tests decide; Bullet stays
// behind this header.
//
// A trigger contact pair is two enabled colliders that overlap, at least one a trigger, at
// least one owned by a rigid body, and not both owned by the same body. Layers do not filter
// contacts; they filter queries only. Main thread only (queries reuse scratch storage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/ColliderDesc.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/ContactEvent.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RayHit.h"

namespace mf {

class Log;

class CollisionWorld {
 public:
  /// `log` (may be null) receives a warning for every refused call; it must outlive the world.
  explicit CollisionWorld(Log* log = nullptr);
  ~CollisionWorld();
  CollisionWorld(const CollisionWorld&) = delete;
  CollisionWorld& operator=(const CollisionWorld&) = delete;

  /// Adds a collider; returns the null id (and warns) for a layer outside 0-31 or a size or
  /// pose that is negative or not finite.
  ColliderId CreateCollider(const ColliderDesc& desc);
  /// Removes a collider. The ends of its current contacts are appended to `endsOut` when
  /// given (so they can be heard before the entity goes), else they come out of the next
  /// UpdateContacts.
  void DestroyCollider(ColliderId id, std::vector<ContactEvent>* endsOut = nullptr);

  /// Moves a collider to its entity's world pose (position in world units).
  void SetPose(ColliderId id, Vec3 position, Quat rotation, Vec3 scale);
  /// A disabled collider makes no contacts (its ends come out of the next UpdateContacts)
  /// and no query sees it.
  void SetEnabled(ColliderId id, bool enabled);
  void SetTrigger(ColliderId id, bool isTrigger);
  /// Layer 0-31.
  void SetLayer(ColliderId id, uint32_t layer);
  /// Entity id of the owning rigid body, 0 for none.
  void SetBody(ColliderId id, uint64_t body);
  /// Replaces the shape and its local centre offset.
  void SetShape(ColliderId id, const ColliderShape& shape, Vec3 centre);

  /// True while `id` names a live collider.
  [[nodiscard]] bool IsValid(ColliderId id) const;
  /// The collider's current description, or null. Transient: do not keep the pointer.
  [[nodiscard]] const ColliderDesc* Find(ColliderId id) const;
  /// Number of live colliders.
  [[nodiscard]] size_t Count() const;

  /// Replaces `out` with the contacts that began or ended since the last call, at the
  /// current poses, ordered by the pair's collider ids.
  void UpdateContacts(std::vector<ContactEvent>& out);
  /// Number of trigger contact pairs touching as of the last UpdateContacts.
  [[nodiscard]] size_t TouchingCount() const;

  /// Every enabled collider (triggers included) on a layer of `layerMask` whose shape shares a
  /// point with the sphere (world units), ordered by id.
  [[nodiscard]] std::vector<ColliderId> OverlapSphere(Vec3 centre, float radius,
                                                      uint32_t layerMask = kAllLayers) const;
  /// The same into `out` (replaced), to reuse its storage.
  void OverlapSphere(Vec3 centre, float radius, uint32_t layerMask,
                     std::vector<ColliderId>& out) const;
  /// The same, keeping only the colliders for which `keep(desc, context)` holds; it is asked
  /// before the exact shape test, in id order.
  using DescFilter = bool (*)(const ColliderDesc& desc, const void* context);
  void OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<ColliderId>& out,
                     DescFilter keep, const void* context) const;

  /// The first enabled collider (triggers included) on a layer of `layerMask` that a ray of
  /// unlimited length enters; colliders containing the origin are not hit.
  [[nodiscard]] std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction,
                                              uint32_t layerMask = kDefaultRaycastMask) const;

  /// The point of the collider nearest to `position`, `position` itself when inside; returns
  /// `position` (and warns) for an unknown id.
  [[nodiscard]] Vec3 ClosestPoint(ColliderId id, Vec3 position) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf
