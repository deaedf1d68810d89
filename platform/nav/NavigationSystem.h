// The engine's navigation service: builds the scene's navigation mesh from its NavWalkable
// ground and NavObstacle boxes after every scene load, moves the NavMeshAgents on scaled time
// after every Update (the crowd for those that keep apart from others, the path followers for
// those that do not), and writes their positions and facings to their entities.
// Reached through Engine::Find<NavigationSystem>().
#pragma once

#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavPathFollowers.h"
#include "platform/nav/NavReachWatches.h"

namespace mf {

class Log;
class NavMeshAgent;
class World;

class NavigationSystem : public EngineSystem {
 public:
  NavBuildSettings buildSettings;  // used by the next build
  NavCrowdSettings crowdSettings;

  NavigationSystem(World& world, Log& log);
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  /// The running engine's navigation, or null.
  [[nodiscard]] static NavigationSystem* Current();

  /// Builds the mesh from every active NavWalkable and NavObstacle of the world and puts the
  /// enabled agents on it. Logs an error and leaves agents idle when there is no walkable
  /// ground (but agents or obstacles) or the build fails. True when a mesh was built.
  bool Rebuild();
  /// True while a mesh and its crowd exist.
  [[nodiscard]] bool HasMesh() const { return crowd_ != nullptr; }
  /// The current mesh (null before a successful build). Transient.
  [[nodiscard]] const NavMesh* mesh() const { return mesh_.get(); }
  /// Number of agents walking in the crowd / following their paths alone.
  [[nodiscard]] int CrowdAgentCount() const { return crowd_ ? crowd_->AgentCount() : 0; }
  [[nodiscard]] int FollowerCount() const { return crowd_ ? followers_.AgentCount() : 0; }

  /// The old scene's mesh goes before its entities: agents enabled during the load wait for
  /// the new scene's mesh instead of joining the old crowd.
  void BeforeSceneLoad() override { DropMesh(); }
  /// Builds the new scene's mesh and puts every enabled agent on it.
  void AfterSceneLoad() override { Rebuild(); }
  /// Moves the agents by `deltaTime` scaled seconds, writes them to their entities, then
  /// tells the reach watches that arrived (with a mesh or without).
  void AfterUpdate(float deltaTime) override;

  /// Movers waiting to come within reach of a point, checked after every navigation step.
  [[nodiscard]] NavReachWatches& reachWatches() { return reach_; }

  // Called by NavMeshAgent; not for game code.
  void AddAgent(NavMeshAgent& a);
  void RemoveAgent(NavMeshAgent& a);
  [[nodiscard]] NavCrowd* crowd() { return crowd_.get(); }
  /// The movers of an agent with these parameters, or null without a mesh.
  [[nodiscard]] NavAgents* MoversFor(bool avoidOthers) {
    if (!crowd_) return nullptr;
    return avoidOthers ? static_cast<NavAgents*>(crowd_.get()) : &followers_;
  }

 private:
  void Join(NavMeshAgent& a);
  void Leave(NavMeshAgent& a);
  void DropMesh();
  void MoveAgents(float deltaTime);

  World& world_;
  Log& log_;
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;  // made on mesh_, dropped before it
  NavPathFollowers followers_;       // on mesh_ while crowd_ exists
  std::vector<NavMeshAgent*> agents_;
  NavReachWatches reach_;
};

}  // namespace mf
