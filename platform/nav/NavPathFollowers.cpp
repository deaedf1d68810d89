/*
 * Walks agents along corner paths from the NavMesh, each on its own, with no regard for the
 * others. Create must succeed before agents can be added. SetDestination calls Plan, which stores
 * the corners and the path length left; each Update then runs Step, which spends that length
 * corner by corner and turns the agent toward its current stretch. Agents live in reusable slots,
 * and an id joins the slot index with a generation that changes on removal, so an old id stops
 * matching once its slot is freed.
 */
#include "platform/nav/NavPathFollowers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mf {
namespace {

constexpr float kArriveDistance = 0.05f;  // world units: the crowd's arrival, the same here
constexpr float kTurnMinSpeed = 0.05f;    // world units per second; slower drift keeps facing
// Half box in which the agent's own place is looked up on the mesh; the crowd's far wider
// search box is the fallback (most of the cost of a path is finding its two ends).
const Vec3 kNearExtents(1.0f, 2.0f, 1.0f);

// Brings an angle into -180 up to but not including 180. For 350: 530 mod 360 is 170, giving -10.
// fmod keeps the sign of its input, hence the added 360 for negatives.
float WrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

}  // namespace

bool NavPathFollowers::Create(const NavMesh& mesh, const NavCrowdSettings& settings, Log& log) {
  if (!mesh.IsBuilt()) {
    log.Error("NavPathFollowers.Create: the navigation mesh is not built");
    return false;
  }
  // The index must fit the low bits of an id, which limits maxAgents. Writing !(x > 0) also
  // rejects NaN.
  if (settings.maxAgents < 1 || settings.maxAgents > kIndexMask || !(settings.searchExtents.x > 0) ||
      !(settings.searchExtents.y > 0) || !(settings.searchExtents.z > 0)) {
    log.Error("NavPathFollowers.Create: maxAgents must be 1 to 65535 and searchExtents above 0");
    return false;
  }
  mesh_ = &mesh;
  log_ = &log;
  settings_ = settings;
  agents_.clear();
  free_.clear();
  count_ = 0;
  return true;
}

int NavPathFollowers::Index(int id, const char* op) const {
  if (IsValid(id)) return id & kIndexMask;
  if (log_) log_->Warning(std::string("NavPathFollowers.") + op + ": no agent with id " + std::to_string(id));
  return -1;
}

bool NavPathFollowers::IsValid(int id) const {
  const int index = id & kIndexMask;
  return id >= 0 && mesh_ && index < int(agents_.size()) && agents_[size_t(index)].live &&
         agents_[size_t(index)].generation == (id >> kIndexBits);
}

// Leaves onMesh untouched when nothing is found.
bool NavPathFollowers::Snap(const Vec3& p, Vec3& onMesh) const {
  const auto near = mesh_->FindNearestPoint(p, settings_.searchExtents);
  if (near) onMesh = *near;
  return near.has_value();
}

int NavPathFollowers::AddAgent(const Vec3& position, const NavAgentParams& params) {
  if (!mesh_) return kInvalidAgent;
  Vec3 at;
  // Snapping and the limit check come before a slot is taken, so a refused agent uses none up.
  if (!Snap(position, at)) {
    log_->Error("NavPathFollowers.AddAgent: no mesh near the position");
    return kInvalidAgent;
  }
  if (count_ >= settings_.maxAgents) {
    log_->Error("NavPathFollowers.AddAgent: full (" + std::to_string(settings_.maxAgents) + " agents)");
    return kInvalidAgent;
  }
  int index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = int(agents_.size());
    agents_.emplace_back();
  }
  Agent& a = agents_[size_t(index)];
  // The generation must survive the reset, or ids of the slot's former agent would match again.
  const int generation = a.generation;
  std::vector<Vec3> corners = std::move(a.corners);  // keeps its storage
  a = Agent{};
  a.generation = generation;
  a.corners = std::move(corners);
  a.corners.clear();
  a.live = true;
  a.params = params;
  a.position = at;
  a.destination = at;
  ++count_;
  // With 16 index bits, generation 3 in slot 5 gives 3 * 65536 + 5 = 196613.
  return (generation << kIndexBits) | index;
}

void NavPathFollowers::RemoveAgent(int id) {
  const int index = Index(id, "RemoveAgent");
  if (index < 0) return;
  Agent& a = agents_[size_t(index)];
  a.live = false;
  // Wrapping from 0x7fff to 1 keeps the shifted generation clear of the sign bit, as IsValid
  // rejects negative ids.
  a.generation = a.generation >= 0x7fff ? 1 : a.generation + 1;
  free_.push_back(index);
  --count_;
}

// The straight path from the position to the destination; the destination becomes the
// reachable point nearest the one asked for.
void NavPathFollowers::Plan(Agent& a) {
  a.stopped = false;
  a.next = 0;
  // The box applies to both ends, so a destination far off the mesh also fails the narrow try and
  // goes on to the wide one.
  if (!mesh_->FindPath(a.position, a.destination, kNearExtents, a.corners) &&
      !mesh_->FindPath(a.position, a.destination, settings_.searchExtents, a.corners)) {
    a.hasDestination = false;
    a.speed = 0;
    a.velocity = Vec3(0.0f);
    if (log_) log_->Warning("NavPathFollowers.SetDestination: no mesh near the destination");
    return;
  }
  a.hasDestination = true;
  // FindPath returns true only with at least one corner, so back() has something to return.
  a.destination = a.corners.back();
  // Measured from the position through all corners: standing at (0,0,0) with corners (0,0,0),
  // (3,0,0), (3,0,4) gives 0 + 3 + 4 = 7. Speed is left alone, so a new destination in mid-walk
  // does not restart the acceleration.
  a.left = 0;
  Vec3 at = a.position;
  for (const Vec3& c : a.corners) {
    a.left += glm::distance(at, c);
    at = c;
  }
  Head(a);
}

// The heading of the stretch toward the next corner (kept when that corner is where it stands).
void NavPathFollowers::Head(Agent& a) {
  if (a.next >= a.corners.size()) return;
  const Vec3 d = a.corners[a.next] - a.position;
  // Yaw 0 looks along +Z and 90 along +X, which is why x comes first in atan2.
  if (d.x * d.x + d.z * d.z > 1e-8f) a.heading = glm::degrees(std::atan2(d.x, d.z));
}

// The one place that changes yaw, so facing stays in step with it; an unchanged yaw skips the
// trigonometry.
void NavPathFollowers::Turn(Agent& a, float degrees) {
  if (degrees == a.yaw) return;
  a.yaw = degrees;
  a.facing = glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}

void NavPathFollowers::SetDestination(int id, const Vec3& destination) {
  const int index = Index(id, "SetDestination");
  if (index < 0) return;
  Agent& a = agents_[size_t(index)];
  a.destination = destination;
  Plan(a);
}

void NavPathFollowers::ClearDestination(int id) {
  const int index = Index(id, "ClearDestination");
  if (index < 0) return;
  Agent& a = agents_[size_t(index)];
  // The next Step finds no destination and sets speed and velocity to zero, with no slowing down.
  // The length left may stay stale, since RemainingDistance checks hasDestination first.
  a.hasDestination = false;
  a.stopped = false;
  a.corners.clear();
}

void NavPathFollowers::SetParams(int id, const NavAgentParams& params) {
  const int index = Index(id, "SetParams");
  // Takes effect at the next Step. An agent that has already stopped stays stopped until Plan runs
  // again.
  if (index >= 0) agents_[size_t(index)].params = params;
}

void NavPathFollowers::Warp(int id, const Vec3& position) {
  const int index = Index(id, "Warp");
  if (index < 0) return;
  Agent& a = agents_[size_t(index)];
  Vec3 at;
  if (!Snap(position, at)) {
    log_->Warning("NavPathFollowers.Warp: no mesh near the position");
    return;
  }
  a.position = at;
  a.speed = 0;
  a.velocity = Vec3(0.0f);
  // Planning again replaces corners that began at the old place, and sets an agent that had
  // stopped walking again.
  if (a.hasDestination) Plan(a);
}

void NavPathFollowers::SetFacing(int id, const Quat& facing) {
  const int index = Index(id, "SetFacing");
  if (index < 0) return;
  const Vec3 f = Forward(facing);
  if (f.x * f.x + f.z * f.z < 1e-12f) return;  // looking straight up or down: no turn to keep
  Turn(agents_[size_t(index)], glm::degrees(std::atan2(f.x, f.z)));
}

void NavPathFollowers::Step(Agent& a, float dt) {
  const Vec3 from = a.position;
  const bool walking = a.hasDestination && !a.stopped && a.next < a.corners.size();
  if (walking) {
    // The floor of kArriveDistance lets an agent with a stopping distance of 0 still count as
    // arrived.
    const float stopAt = std::max(a.params.stoppingDistance, kArriveDistance);
    a.speed = std::min(a.params.speed, a.speed + a.params.acceleration * dt);
    // The step is cut so that it ends at the stopping distance. With 0.75 left, a stop at 0.5 and
    // a speed of 4 over 0.1 s, the wanted 0.4 becomes 0.25, which leaves 0.5 and stops the agent.
    float step = std::min(a.speed * dt, std::max(a.left - stopAt, 0.0f));
    a.left -= step;
    // One step may pass several corners: with 0.5 to go and a corner 0.2 away, the agent lands on
    // it and spends 0.3 on the next stretch. A corner at distance 0 is taken by the first branch,
    // so the division below never sees d = 0.
    while (step > 0 && a.next < a.corners.size()) {
      const Vec3 c = a.corners[a.next];
      const float d = glm::distance(a.position, c);
      if (d <= step) {
        a.position = c;
        step -= d;
        ++a.next;
        Head(a);
      } else {
        a.position += (c - a.position) * (step / d);
        step = 0;
      }
    }
    if (a.left <= stopAt) {
      a.stopped = true;
      a.speed = 0;
    }
  } else {
    a.speed = 0;
  }
  // Taken from the real displacement, so a step around a corner or one cut short shows less than
  // a.speed.
  a.velocity = dt > 0 ? (a.position - from) / dt : Vec3(0.0f);
  const float vx = a.velocity.x, vz = a.velocity.z;
  // It faces the way its stretch goes, turning at its angular speed.
  if (vx * vx + vz * vz > kTurnMinSpeed * kTurnMinSpeed && a.heading != a.yaw) {
    const float turn = a.params.angularSpeed * dt;
    // Wrapping the difference picks the shorter way round. From yaw 170 to heading -170 it is +20,
    // not -340; at 120 degrees per second over 0.1 s the turn is 12, and 182 wraps to -178.
    Turn(a, WrapDegrees(a.yaw + std::clamp(WrapDegrees(a.heading - a.yaw), -turn, turn)));
  }
}

void NavPathFollowers::Update(float dt) {
  // A zero, negative or non-finite dt changes nothing, so velocities from the last real step
  // remain readable while time is frozen.
  if (!mesh_ || !std::isfinite(dt) || dt <= 0) return;
  for (Agent& a : agents_)
    if (a.live) Step(a, dt);
}

Vec3 NavPathFollowers::Position(int id) const {
  const int index = Index(id, "Position");
  return index < 0 ? Vec3(0.0f) : agents_[size_t(index)].position;
}

Vec3 NavPathFollowers::Velocity(int id) const {
  const int index = Index(id, "Velocity");
  return index < 0 ? Vec3(0.0f) : agents_[size_t(index)].velocity;
}

// Reads both values with one id check; an invalid id yields the origin and no rotation, with a
// single warning.
void NavPathFollowers::GetPose(int id, Vec3& position, Quat& facing) const {
  const int index = Index(id, "GetPose");
  const Agent* a = index < 0 ? nullptr : &agents_[size_t(index)];
  position = a ? a->position : Vec3(0.0f);
  facing = a ? a->facing : kIdentityRotation;
}

Quat NavPathFollowers::Facing(int id) const {
  const int index = Index(id, "Facing");
  return index < 0 ? kIdentityRotation : agents_[size_t(index)].facing;
}

Vec3 NavPathFollowers::Destination(int id) const {
  const int index = Index(id, "Destination");
  if (index < 0) return Vec3(0.0f);
  const Agent& a = agents_[size_t(index)];
  return a.hasDestination ? a.destination : a.position;
}

float NavPathFollowers::RemainingDistance(int id) const {
  const int index = Index(id, "RemainingDistance");
  if (index < 0) return 0;
  const Agent& a = agents_[size_t(index)];
  return a.hasDestination ? a.left : 0.0f;
}

bool NavPathFollowers::HasPath(int id) const {
  const int index = Index(id, "HasPath");
  return index >= 0 && agents_[size_t(index)].hasDestination && !agents_[size_t(index)].stopped;
}

bool NavPathFollowers::IsStopped(int id) const {
  const int index = Index(id, "IsStopped");
  // Needs no test of hasDestination: Step sets stopped only while walking to one, and both Plan
  // and ClearDestination reset it.
  return index >= 0 && agents_[size_t(index)].stopped;
}

NavAgentParams NavPathFollowers::Params(int id) const {
  const int index = Index(id, "Params");
  return index < 0 ? NavAgentParams{} : agents_[size_t(index)].params;
}

}  // namespace mf
