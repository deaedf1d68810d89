// Walks an enemy to the destination (or along the waypoints) its spawner gives it; an enemy
// that arrives leaves the field: refilled and back in the pool.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavReachWatches.h"

namespace mf {

class EnemyMovement : public Component, private NavReachListener {
 public:
  float returnToPoolDistance = 0.5f;  // world units: reach distance of waypoints and destination
  Ref<Entity> destinationPoint;       // the final destination
  Ref<NavMeshAgent> agent;            // its own, found when created
  bool movingToDestination = false;

  ~EnemyMovement() override;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  /// Walks to `destination`'s current position.
  void MoveToDestination(Entity& destination);
  /// Walks the waypoints in order; the last one is the destination. Needs one at least.
  void MoveToDestination(const std::vector<Ref<Entity>>& waypoints);
  /// Within returnToPoolDistance (inclusive, straight line) of destinationPoint.
  [[nodiscard]] bool DestinationReached() const;
  /// True while a walk along waypoints has waypoints ahead.
  [[nodiscard]] bool WalkingWaypoints() const { return watch_ != NavReachWatches::kNone; }

 private:
  void OnReached() override;
  void OnWatchDropped() override {
    watches_ = nullptr;
    watch_ = NavReachWatches::kNone;
  }
  // Without a navigation service the waypoints are polled by a routine instead.
  void FindAgent();
  void Head();
  bool Advance();
  void StopWalk();
  [[nodiscard]] bool Within(const Entity& point) const;

  // Of the walk under way; keeps its storage for reuse, taken from the objects' storage.
  std::vector<Ref<Entity>, ObjectStorageAllocator<Ref<Entity>>> waypoints_;
  size_t next_ = 0;                     // the waypoint headed for
  NavReachWatches* watches_ = nullptr;  // holds watch_ while it is not kNone
  NavReachWatches::Id watch_ = NavReachWatches::kNone;
};

}  // namespace mf
