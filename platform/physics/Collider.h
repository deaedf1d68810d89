// Base of the collider components: a shape with a local centre offset and a trigger flag,
// placed in the collision world at its entity's world pose from its first enabling; it is
// switched off there while disabled or inactive (its contacts end at the next physics step)
// and taken out when its hierarchy is destroyed (its contacts end at once, before any
// OnDisable of that hierarchy). The layer is the entity's; the owning body is the Rigidbody
// on the entity or its nearest ancestor. Trigger contacts reach the started, running
// components of both colliders' entities, and of a body's entity when the collider sits
// below it.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/ColliderShape.h"

namespace mf {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  Vec3 center{0.0f};     // local offset of the shape, local units
  bool isTrigger = false;

  ~Collider() override;

  /// The shape before the entity's scale applies (local units).
  [[nodiscard]] virtual ColliderShape shape() const = 0;

  /// The point of the collider nearest to `position` (world units), at the entity's current
  /// pose; `position` itself when it lies inside.
  [[nodiscard]] Vec3 ClosestPoint(Vec3 position) const;
  /// The Rigidbody on this entity or its nearest ancestor, or null. Transient.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  /// Whether the entity has a component that is a `type`, as Entity::GetComponentOfType would
  /// say. Where the last one was found is remembered and looked at first: searches ask it of
  /// every collider in range, again and again.
  [[nodiscard]] bool EntityHas(const TypeInfo& type) const;
  /// The handle in the collision world; null before the first enabling and after destruction.
  [[nodiscard]] ColliderId colliderId() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  void OnTeardown() override;
  void OnSpared() override;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;  // set while placed
  ColliderId id_;
  size_t index_ = 0;  // position in the system's list
  bool off_ = false;       // placed, switched off while disabled or inactive
  bool badShape_ = false;  // placed but switched off until its size is fixed
  // What the last step gave the collision world, read back here without touching the world:
  // most colliders of a step have not changed since the one before.
  struct Synced {
    bool known = false;
    uint64_t poseChanges = 0;  // the transform's count at the last pose read
    Vec3 position{0.0f}, scale{1.0f}, centre{0.0f};
    Quat rotation = kIdentityRotation;
    ColliderShape shape;
    uint32_t layer = 0;
    bool isTrigger = false;
    uint64_t body = 0;
  } synced_;
  // The body found for an entity without parents, while no body was made or destroyed since.
  mutable Rigidbody* body_ = nullptr;
  mutable uint64_t bodyCensus_ = 0;
  mutable bool bodyKnown_ = false;
  // Where the last EntityHas answer found its component in the entity's list.
  mutable const TypeInfo* hasType_ = nullptr;
  mutable size_t hasIndex_ = 0;
};

}  // namespace mf
