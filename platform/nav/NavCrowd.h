// Agents walking on a NavMesh toward destinations, keeping apart from each other (DetourCrowd
// underneath). Agents are named by ids from AddAgent; an id stays invalid after its agent is
// removed. Time given to Update is scaled game time, so a time scale of 0 freezes agents.
// The mesh must outlive the crowd; after a rebuild of the mesh, create the crowd again.
#pragma once

#include <memory>

#include "platform/log/Log.h"
#include "platform/math/Math.h"
#include "platform/nav/NavAgentParams.h"
#include "platform/nav/NavAgents.h"
#include "platform/nav/NavMesh.h"

namespace mf {

struct NavCrowdSettings {
  int maxAgents = 256;
  float maxAgentRadius = 0.6f;  // world units; sizes the neighbour grid (cells of 3 radii;
                                // larger agents still work, their queries cover more cells)
  Vec3 searchExtents{10.0f, 10.0f, 10.0f};  // world units, half box to snap points onto the mesh
};

class NavCrowd final : public NavAgents {
 public:
  NavCrowd();
  ~NavCrowd() override;
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  /// Sets the crowd up on a built mesh. `mesh` and `log` must outlive the crowd. Logs an
  /// error and returns false when the mesh is not built or the settings are bad.
  bool Create(const NavMesh& mesh, const NavCrowdSettings& settings, Log& log);
  /// True after a successful Create.
  [[nodiscard]] bool IsCreated() const;

  /// Places an agent at the mesh point nearest `position`; kInvalidAgent (logged) when the
  /// crowd is full or no mesh lies near.
  int AddAgent(const Vec3& position, const NavAgentParams& params) override;
  /// Removes the agent; its id becomes invalid.
  void RemoveAgent(int id) override;
  /// Makes the agent walk to `destination` (the last one set wins). A destination off the
  /// mesh or out of reach becomes the nearest reachable point.
  void SetDestination(int id, const Vec3& destination) override;
  /// Drops the destination; the agent brakes to a halt.
  void ClearDestination(int id) override;
  /// Changes speed, acceleration, turning, size and stopping distance of a live agent.
  void SetParams(int id, const NavAgentParams& params) override;
  /// Moves the agent at once to the mesh point nearest `position`, keeping its destination.
  void Warp(int id, const Vec3& position) override;
  /// Sets the facing (only its turn about +Y is kept).
  void SetFacing(int id, const Quat& facing) override;
  /// Moves every agent by `dt` seconds of scaled time, in sub-steps of at most 1/30 s.
  void Update(float dt) override;

  /// True while `id` names a live agent of this crowd.
  [[nodiscard]] bool IsValid(int id) const override;
  [[nodiscard]] int AgentCount() const override;
  /// Position on the mesh, world units.
  [[nodiscard]] Vec3 Position(int id) const override;
  /// Velocity, world units per second.
  [[nodiscard]] Vec3 Velocity(int id) const override;
  /// Turn about +Y toward the movement (+Z forward when never moved).
  [[nodiscard]] Quat Facing(int id) const override;
  /// The (possibly clamped) destination being walked to; the position when there is none.
  [[nodiscard]] Vec3 Destination(int id) const override;
  /// Path length left to the destination (world units), 0 without one.
  [[nodiscard]] float RemainingDistance(int id) const override;
  /// True while the agent walks a path toward a destination it has not yet stopped at.
  [[nodiscard]] bool HasPath(int id) const override;
  /// True when the agent has a destination and is within its stopping distance of it.
  [[nodiscard]] bool IsStopped(int id) const override;
  /// Parameters of the agent (defaults for an invalid id).
  [[nodiscard]] NavAgentParams Params(int id) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf
