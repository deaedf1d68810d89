// Walks an enemy to the destination (or along the waypoints) its spawner gives it; an enemy
// that arrives leaves the field: refilled and back in the pool.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshAgent.h"

namespace mf {

class EnemyMovement : public Component {
 public:
  float returnToPoolDistance = 0.5f;  // world units: reach distance of waypoints and destination
  Ref<Entity> destinationPoint;       // the final destination
  Ref<NavMeshAgent> agent;            // its own, found when created
  bool movingToDestination = false;

  void Awake() override;
  void Update() override;

  /// Walks to `destination`'s current position.
  void MoveToDestination(Entity& destination);
  /// Walks the waypoints in order; the last one is the destination. Needs one at least.
  void MoveToDestination(const std::vector<Ref<Entity>>& waypoints);
  /// Within returnToPoolDistance (inclusive, straight line) of destinationPoint.
  [[nodiscard]] bool DestinationReached() const;

 private:
  Routine MoveToDestinationCo();
  void FindAgent();
  [[nodiscard]] bool Within(const Entity& point) const;

  std::vector<Ref<Entity>> waypoints_;  // of the walk under way; keeps its storage for reuse
};

}  // namespace mf
