// Agents that walk the straight path through the corridor of mesh polygons to their
// destination, at their speed and acceleration, without keeping apart from each other: no
// neighbour search, no avoidance, no crowd step. Cheap enough for hundreds of enemies in a
// lane, where overlapping one another does not matter. The path is found when the
// destination is set (or the agent warps) and followed corner by corner.
#pragma once

#include <vector>

#include "platform/log/Log.h"
#include "platform/nav/NavAgents.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

namespace mf {

class NavPathFollowers final : public NavAgents {
 public:
  /// On a built mesh; `mesh` and `log` must outlive the followers. False (logged) when the
  /// mesh is not built or the settings are bad.
  bool Create(const NavMesh& mesh, const NavCrowdSettings& settings, Log& log);

  int AddAgent(const Vec3& position, const NavAgentParams& params) override;
  void RemoveAgent(int id) override;
  void SetDestination(int id, const Vec3& destination) override;
  void ClearDestination(int id) override;
  void SetParams(int id, const NavAgentParams& params) override;
  void Warp(int id, const Vec3& position) override;
  void SetFacing(int id, const Quat& facing) override;
  void Update(float dt) override;

  [[nodiscard]] bool IsValid(int id) const override;
  [[nodiscard]] int AgentCount() const override { return count_; }
  [[nodiscard]] Vec3 Position(int id) const override;
  [[nodiscard]] Vec3 Velocity(int id) const override;
  [[nodiscard]] Quat Facing(int id) const override;
  [[nodiscard]] Vec3 Destination(int id) const override;
  [[nodiscard]] float RemainingDistance(int id) const override;
  [[nodiscard]] bool HasPath(int id) const override;
  [[nodiscard]] bool IsStopped(int id) const override;
  [[nodiscard]] NavAgentParams Params(int id) const override;
  void GetPose(int id, Vec3& position, Quat& facing) const override;
  /// The same without the call or the warning, for the navigation service's own agents; an
  /// unknown id gives the origin and no turn.
  void PoseOf(int id, Vec3& position, Quat& facing) const {
    const size_t index = size_t(id & kIndexMask);
    if (id >= 0 && index < agents_.size() && agents_[index].live && agents_[index].generation == (id >> kIndexBits)) {
      position = agents_[index].position;
      facing = agents_[index].facing;
      return;
    }
    position = Vec3(0.0f);
    facing = kIdentityRotation;
  }

 private:
  static constexpr int kIndexBits = 16;
  static constexpr int kIndexMask = (1 << kIndexBits) - 1;
  struct Agent {
    int generation = 1;  // bumped at removal so old ids stop matching
    bool live = false;
    NavAgentParams params;
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float speed = 0;  // along the path now
    float yaw = 0;    // degrees about +Y, 0 = facing +Z
    Quat facing = kIdentityRotation;  // the turn of `yaw`, made when it changes
    bool hasDestination = false;
    bool stopped = false;
    Vec3 destination{0.0f};   // as asked
    std::vector<Vec3> corners;  // the path ahead, the last at the (reachable) destination
    size_t next = 0;            // the corner being walked to
    float left = 0;             // path length left from the position
    float heading = 0;          // degrees about +Y of the stretch being walked
  };

  [[nodiscard]] int Index(int id, const char* op) const;
  [[nodiscard]] bool Snap(const Vec3& p, Vec3& onMesh) const;
  void Plan(Agent& a);
  void Step(Agent& a, float dt);
  void Turn(Agent& a, float degrees);
  static void Head(Agent& a);

  const NavMesh* mesh_ = nullptr;
  Log* log_ = nullptr;
  NavCrowdSettings settings_;
  std::vector<Agent> agents_;
  std::vector<int> free_;
  int count_ = 0;
};

}  // namespace mf
