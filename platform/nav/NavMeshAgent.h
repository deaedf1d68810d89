// An entity that walks the navigation mesh: it joins the scene's agents when enabled (at its
// entity's position, snapped onto the mesh), walks toward the destination last set on scaled
// time, and writes its position and facing to its entity after every Update. Moving the
// entity by code warps the agent there. An agent enabled before the mesh exists joins when it
// is built; without a mesh it stands still. With `avoidOthers` it walks in the crowd and
// keeps apart from other agents; without, it follows its path alone, overlapping others, at a
// small fraction of the cost.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/nav/NavAgentParams.h"
#include "platform/nav/NavAgents.h"

namespace mf {

class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;             // world units per second
  float acceleration = 8.0f;      // world units per second²
  float angularSpeed = 120.0f;    // degrees per second
  float radius = 0.5f;            // world units
  float stoppingDistance = 0.0f;  // world units of path left at which it stops
  bool avoidOthers = true;        // keep apart from other agents (the crowd)

  ~NavMeshAgent() override;

  /// Walks to `target` (world units; off-mesh points snap to the nearest reachable one).
  /// Kept and used when the agent joins later. False when the agent is not on a mesh yet.
  bool SetDestination(Vec3 target);
  /// Moves at once to the mesh point nearest `position`, keeping the destination.
  void Warp(Vec3 position);
  /// Drops the destination; the agent brakes to a halt.
  void ResetPath();

  /// The destination being walked to (clamped to the reachable mesh), else the position.
  [[nodiscard]] Vec3 destination() const;
  /// Path length left to the destination, world units; 0 without one.
  [[nodiscard]] float remainingDistance() const;
  /// True once it has arrived within `stoppingDistance` of its destination.
  [[nodiscard]] bool isStopped() const;
  /// True while it walks a path toward a destination it has not reached.
  [[nodiscard]] bool hasPath() const;
  /// Current velocity, world units per second (zero off the mesh).
  [[nodiscard]] Vec3 velocity() const;
  /// True while it is a member of a crowd on a built mesh.
  [[nodiscard]] bool isOnNavMesh() const;
  /// True when the mesh's movers turned it away as it joined (all their places taken, or no
  /// mesh near it): it stands where it is until it is enabled again. Whoever made it decides
  /// what becomes of it.
  [[nodiscard]] bool isRefused() const { return refused_; }

  /// The crowd parameters made from the fields.
  [[nodiscard]] NavAgentParams Params() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  [[nodiscard]] NavAgents* Movers() const;

  NavigationSystem* system_ = nullptr;  // set while registered (enabled and active)
  size_t index_ = 0;
  int crowdId_ = -1;         // id with its movers; -1 while not on a mesh
  bool hasDestination_ = false;
  bool refused_ = false;     // the last join was turned away
  Vec3 destination_{0.0f};   // last asked, world units
  Vec3 written_{0.0f};       // position last written to the entity
  NavAgentParams sent_;      // parameters last given to the crowd
};

}  // namespace mf
