// The engine's physics service: owns the collision world, keeps it in step with the
// collider and body components, moves bodies and reports trigger contacts every physics step,
// and answers the queries of Physics. Reached through Engine::Find<PhysicsSystem>().
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/ColliderFilter.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/RaycastHit.h"

namespace mf {

class Collider;
class Entity;
class Log;
class Object;
class Rigidbody;
class World;

class PhysicsSystem : public EngineSystem {
 public:
  Vec3 gravity{0.0f, -9.81f, 0.0f};  // world units per second²

  PhysicsSystem(World& world, Log& log);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// The running engine's physics, or null (no engine, or physics not linked).
  [[nodiscard]] static PhysicsSystem* Current();

  /// Moves bodies, then places every collider at its entity's pose, then reports the trigger
  /// contacts that began or ended to the components of both entities (and of each side's
  /// body entity when it differs) that have had their Start and run. A begin is heard only
  /// while both entities are active; one withheld keeps its end withheld too.
  void PhysicsStep(float fixedDeltaTime) override;
  /// A new frame: entities may have moved, so the first query re-places the colliders.
  void BeginFrame() override { posesStale_ = true; }

  /// See Physics::OverlapSphere.
  [[nodiscard]] std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t mask);
  /// The same into `out` (replaced).
  void OverlapSphere(Vec3 centre, float radius, uint32_t mask, std::vector<Collider*>& out,
                     ColliderFilter filter = {});
  /// See Physics::Raycast.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, uint32_t mask);
  /// Places every collider at its entity's current pose (shape, layer and trigger flag too).
  void SyncTransforms();

  /// The collision world underneath (tests, diagnostics).
  [[nodiscard]] CollisionWorld& collisionWorld() { return world_; }
  /// Number of placed colliders (switched-off ones included) / moving bodies.
  [[nodiscard]] size_t ColliderCount() const { return colliders_.size(); }
  [[nodiscard]] size_t BodyCount() const { return bodies_.size(); }
  /// Number of times a collider's pose was handed to the collision world so far: only
  /// colliders whose entity moved since their last sync are (tests, diagnostics).
  [[nodiscard]] uint64_t PoseSyncCount() const { return poseSyncs_; }

  // Called by the components; not for game code.
  void AddCollider(Collider& c);
  /// Switches a placed collider off (disabled, inactive; its ends come out of the next step)
  /// or back on.
  void SwitchCollider(Collider& c, bool on);
  /// Takes a collider out (its hierarchy is being destroyed); its ends are heard at once
  /// when `deliverEnds`.
  void RemoveCollider(Collider& c, bool deliverEnds);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);

  /// One number per object for the collision world's entity, body and user slots.
  [[nodiscard]] static uint64_t Key(const Object& o);
  [[nodiscard]] static Object* FromKey(uint64_t key);

 private:
  void Sync(Collider& c);
  void SetPose(const Collider& c, Vec3 p, Quat r, Vec3 s);
  using PairKey = std::pair<uint64_t, uint64_t>;  // the two colliders' keys, smaller first
  [[nodiscard]] static PairKey KeyOf(const ContactEvent& e);
  void Deliver(const std::vector<ContactEvent>& events);
  void Tell(uint64_t entityKey, Collider& other, bool begin);
  [[nodiscard]] Collider* ColliderOf(ColliderId id) const;

  World& ecs_;
  Log& log_;
  CollisionWorld world_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<ContactEvent> events_;
  std::vector<ColliderId> found_;
  std::vector<PairKey> withheld_;  // begins nobody heard: their ends are not heard either
  bool posesStale_ = false;
  uint64_t poseSyncs_ = 0;
};

}  // namespace mf
