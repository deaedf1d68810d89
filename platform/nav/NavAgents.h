// The movers of navigation agents on a built mesh, named by ids from AddAgent (an id stays
// invalid after its agent is removed). Lengths are world units, times seconds of scaled
// time. Two kinds exist: the crowd (NavCrowd), whose agents keep apart from each other, and
// the path followers (NavPathFollowers), whose agents just walk their path.
#pragma once

#include "platform/math/Math.h"
#include "platform/nav/NavAgentParams.h"

namespace mf {

class NavAgents {
 public:
  static constexpr int kInvalidAgent = -1;

  virtual ~NavAgents() = default;

  /// Places an agent at the mesh point nearest `position`; kInvalidAgent (logged) when full
  /// or no mesh lies near.
  virtual int AddAgent(const Vec3& position, const NavAgentParams& params) = 0;
  virtual void RemoveAgent(int id) = 0;
  /// Walk to `destination` (the last one set wins); off the mesh or out of reach, to the
  /// nearest reachable point.
  virtual void SetDestination(int id, const Vec3& destination) = 0;
  /// Drops the destination; the agent comes to a halt.
  virtual void ClearDestination(int id) = 0;
  virtual void SetParams(int id, const NavAgentParams& params) = 0;
  /// Moves the agent at once to the mesh point nearest `position`, keeping its destination.
  virtual void Warp(int id, const Vec3& position) = 0;
  /// Sets the facing (only its turn about +Y is kept).
  virtual void SetFacing(int id, const Quat& facing) = 0;
  /// Moves every agent by `dt` seconds of scaled time.
  virtual void Update(float dt) = 0;

  [[nodiscard]] virtual bool IsValid(int id) const = 0;
  [[nodiscard]] virtual int AgentCount() const = 0;
  [[nodiscard]] virtual Vec3 Position(int id) const = 0;
  [[nodiscard]] virtual Vec3 Velocity(int id) const = 0;
  /// Turn about +Y toward the movement (+Z forward when never moved).
  [[nodiscard]] virtual Quat Facing(int id) const = 0;
  /// The (possibly clamped) destination being walked to; the position when there is none.
  [[nodiscard]] virtual Vec3 Destination(int id) const = 0;
  /// Path length left to the destination, 0 without one.
  [[nodiscard]] virtual float RemainingDistance(int id) const = 0;
  /// True while the agent walks a path toward a destination it has not yet stopped at.
  [[nodiscard]] virtual bool HasPath(int id) const = 0;
  /// True when the agent has a destination and is within its stopping distance of it.
  [[nodiscard]] virtual bool IsStopped(int id) const = 0;
  [[nodiscard]] virtual NavAgentParams Params(int id) const = 0;
  /// Position and facing at once (what is written to the entity after every update).
  virtual void GetPose(int id, Vec3& position, Quat& facing) const {
    position = Position(id);
    facing = Facing(id);
  }
};

}  // namespace mf
