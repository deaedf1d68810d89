#include "platform/nav/NavCrowd.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/nav/NavMeshImpl.h"

namespace mf {
namespace {

constexpr float kMaxSubStep = 1.0f / 30.0f;  // seconds of scaled time; larger steps overshoot
constexpr int kMaxSubSteps = 300;            // a longer dt takes longer steps rather than stall
constexpr float kArriveDistance = 0.05f;     // world units; the crowd's braking never quite ends
constexpr float kResumeMargin = 0.25f;       // world units pushed past the stop before walking again
constexpr float kTurnMinSpeed = 0.05f;       // world units per second; slower drift keeps facing
constexpr int kShortcutEvery = 4;            // steps between an agent's path shortcut tries
constexpr unsigned char kBaseFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
constexpr int kIndexBits = 16;
constexpr int kIndexMask = (1 << kIndexBits) - 1;

struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

Vec3 ToVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

std::string CheckParams(const NavAgentParams& p) {
  auto ok = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!ok(p.speed)) return "speed must be a non-negative number";
  if (!ok(p.acceleration)) return "acceleration must be a non-negative number";
  if (!ok(p.angularSpeed)) return "angularSpeed must be a non-negative number";
  if (!ok(p.radius)) return "radius must be a non-negative number";
  if (!ok(p.height) || p.height <= 0) return "height must be above 0";
  if (!ok(p.stoppingDistance)) return "stoppingDistance must be a non-negative number";
  return {};
}

dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
  dtCrowdAgentParams d{};
  d.radius = p.radius;
  d.height = p.height;
  d.maxAcceleration = p.acceleration;
  d.maxSpeed = p.speed;
  const float reach = std::max(p.radius, 0.1f);
  // Neighbours within three radii: about a third of a second ahead at walking pace. Wider
  // ranges bring more neighbours and wall segments into every avoidance and neighbour query.
  d.collisionQueryRange = reach * 3.0f;
  d.pathOptimizationRange = reach * 15.0f;
  // No separation force: it reaches out to the whole query range and holds agents off goals
  // near each other; overlaps are still resolved every step.
  d.separationWeight = 0.0f;
  d.updateFlags = kBaseFlags;  // the rest are chosen per step in StepFlags
  d.obstacleAvoidanceType = 0;
  d.queryFilterType = 0;
  return d;
}

float WrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

}  // namespace

struct NavCrowd::Impl {
  struct Slot {
    int generation = 1;  // bumped at removal so old ids stop matching
    bool live = false;
    NavAgentParams params;
    float yaw = 0;  // degrees about +Y, 0 = facing +Z
    bool hasDestination = false;
    bool stopped = false;
    bool finalStretch = false;  // within about two radii of the end of the path
    Vec3 destination{0};
  };

  const NavMesh* mesh = nullptr;
  uint32_t meshGeneration = 0;
  Log* log = nullptr;
  NavCrowdSettings settings;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  std::vector<Slot> slots;
  int count = 0;
  unsigned stepCount = 0;
  bool staleReported = false;

  int Index(int id, const char* op) const {
    const int index = id & kIndexMask;
    if (id >= 0 && crowd && index < static_cast<int>(slots.size()) && slots[index].live &&
        slots[index].generation == (id >> kIndexBits)) {
      return index;
    }
    if (log) log->Warning(std::string("NavCrowd.") + op + ": no agent with id " + std::to_string(id));
    return -1;
  }

  bool Snap(const Vec3& p, dtPolyRef& ref, Vec3& nearest) const {
    ref = 0;
    const dtNavMeshQuery* q = crowd->getNavMeshQuery();
    return dtStatusSucceed(q->findNearestPoly(&p.x, &settings.searchExtents.x, crowd->getFilter(0),
                                              &ref, &nearest.x)) &&
           ref != 0;
  }

  void Halt(int index) {
    crowd->resetMoveTarget(index);
    dtCrowdAgent* ag = crowd->getEditableAgent(index);
    for (float* v : {ag->vel, ag->dvel, ag->nvel}) v[0] = v[1] = v[2] = 0;
    ag->desiredSpeed = 0;
  }

  // Path left along the crowd's corners, then straight on to the corridor's end.
  float PathLeft(const dtCrowdAgent& ag) const {
    Vec3 at = ToVec(ag.npos);
    float total = 0;
    bool reachedEnd = false;
    for (int i = 0; i < ag.ncorners; ++i) {
      const Vec3 c = ToVec(&ag.cornerVerts[i * 3]);
      total += glm::distance(at, c);
      at = c;
      reachedEnd = (ag.cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
    }
    if (!reachedEnd) total += glm::distance(at, ToVec(ag.corridor.getTarget()));
    return total;
  }

  void AfterStep(int index, float step) {
    Slot& s = slots[index];
    dtCrowdAgent* ag = crowd->getEditableAgent(index);
    const bool walking = s.hasDestination && !s.stopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    const float left = walking ? PathLeft(*ag) : 0;
    s.finalStretch = walking && left <= s.params.radius * 2 + kArriveDistance;
    if (walking && left <= std::max(s.params.stoppingDistance, kArriveDistance)) {
      s.stopped = true;
      s.destination = ToVec(ag->corridor.getTarget());
      Halt(index);
    } else if (s.stopped && glm::distance(ToVec(ag->npos), s.destination) >
                                std::max(s.params.stoppingDistance, kArriveDistance) + kResumeMargin) {
      Request(index);
    }
    const float vx = ag->vel[0], vz = ag->vel[2];
    if (vx * vx + vz * vz > kTurnMinSpeed * kTurnMinSpeed) {
      const float want = glm::degrees(std::atan2(vx, vz));
      const float turn = s.params.angularSpeed * step;
      s.yaw = WrapDegrees(s.yaw + std::clamp(WrapDegrees(want - s.yaw), -turn, turn));
    }
  }

  // Costly steering only where it pays, chosen before each crowd step:
  // - avoidance only with neighbours about (found last step; one step late is unnoticeable),
  //   and not on the last stretch: it keeps a radius off the mesh border, so a goal at the
  //   border could never be reached (overlaps are still pushed apart);
  // - the visibility shortcut (a ray cast) every few steps, staggered over the agents.
  unsigned char StepFlags(int index, const dtCrowdAgent& ag) const {
    const Slot& s = slots[static_cast<size_t>(index)];
    unsigned char flags = kBaseFlags;
    if (s.params.avoidOthers && ag.nneis > 0 && !s.finalStretch) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if ((stepCount + static_cast<unsigned>(index)) % kShortcutEvery == 0) flags |= DT_CROWD_OPTIMIZE_VIS;
    return flags;
  }

  // Asks the crowd for a path to the slot's destination.
  void Request(int index) {
    Slot& s = slots[index];
    dtPolyRef ref = 0;
    Vec3 nearest;
    s.stopped = false;
    if (!Snap(s.destination, ref, nearest) || !crowd->requestMoveTarget(index, ref, &nearest.x)) {
      s.hasDestination = false;
      Halt(index);
      if (log) log->Warning("NavCrowd.SetDestination: no mesh near the destination");
      return;
    }
    s.destination = nearest;
    s.hasDestination = true;
    s.finalStretch = false;
  }
};

NavCrowd::NavCrowd() : impl_(std::make_unique<Impl>()) {}
NavCrowd::~NavCrowd() = default;

bool NavCrowd::Create(const NavMesh& mesh, const NavCrowdSettings& settings, Log& log) {
  Impl& m = *impl_;
  if (!mesh.IsBuilt()) {
    log.Error("NavCrowd.Create: the navigation mesh is not built");
    return false;
  }
  if (settings.maxAgents < 1 || settings.maxAgents > kIndexMask ||
      !(settings.maxAgentRadius > 0) || !(settings.searchExtents.x > 0) ||
      !(settings.searchExtents.y > 0) || !(settings.searchExtents.z > 0)) {
    log.Error("NavCrowd.Create: maxAgents must be 1 to 65535, maxAgentRadius and searchExtents above 0");
    return false;
  }
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
  if (!crowd || !crowd->init(settings.maxAgents, settings.maxAgentRadius, mesh.Internal()->mesh.get())) {
    log.Error("NavCrowd.Create: the crowd could not be set up");
    return false;
  }
  crowd->getEditableFilter(0)->setIncludeFlags(kNavWalkFlag);
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  // Few samples: enough to pass each other on open ground, cheap for hundreds of agents.
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 1;  // 6 samples a step instead of 11; head-on pairs still pass
  avoid.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &avoid);

  m.mesh = &mesh;
  m.meshGeneration = mesh.BuildGeneration();
  m.log = &log;
  m.settings = settings;
  m.crowd = std::move(crowd);
  m.slots.assign(static_cast<size_t>(settings.maxAgents), Impl::Slot{});
  m.count = 0;
  m.staleReported = false;
  return true;
}

bool NavCrowd::IsCreated() const { return impl_->crowd != nullptr; }

int NavCrowd::AddAgent(const Vec3& position, const NavAgentParams& params) {
  Impl& m = *impl_;
  if (!m.crowd) return kInvalidAgent;
  if (std::string bad = CheckParams(params); !bad.empty()) {
    m.log->Error("NavCrowd.AddAgent: " + bad);
    return kInvalidAgent;
  }
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (!m.Snap(position, ref, nearest)) {
    m.log->Error("NavCrowd.AddAgent: no mesh near the position");
    return kInvalidAgent;
  }
  const dtCrowdAgentParams dp = ToDetour(params);
  const int index = m.crowd->addAgent(&nearest.x, &dp);
  if (index < 0) {
    m.log->Error("NavCrowd.AddAgent: the crowd is full (" + std::to_string(m.settings.maxAgents) +
                 " agents)");
    return kInvalidAgent;
  }
  Impl::Slot& s = m.slots[static_cast<size_t>(index)];
  const int generation = s.generation;
  s = Impl::Slot{};
  s.generation = generation;
  s.live = true;
  s.params = params;
  s.destination = nearest;
  ++m.count;
  return (generation << kIndexBits) | index;
}

void NavCrowd::RemoveAgent(int id) {
  Impl& m = *impl_;
  const int index = m.Index(id, "RemoveAgent");
  if (index < 0) return;
  m.crowd->removeAgent(index);
  Impl::Slot& s = m.slots[static_cast<size_t>(index)];
  s.live = false;
  s.generation = s.generation >= 0x7fff ? 1 : s.generation + 1;
  --m.count;
}

void NavCrowd::SetDestination(int id, const Vec3& destination) {
  const int index = impl_->Index(id, "SetDestination");
  if (index < 0) return;
  impl_->slots[static_cast<size_t>(index)].destination = destination;
  impl_->Request(index);
}

void NavCrowd::ClearDestination(int id) {
  Impl& m = *impl_;
  const int index = m.Index(id, "ClearDestination");
  if (index < 0) return;
  m.crowd->resetMoveTarget(index);
  Impl::Slot& s = m.slots[static_cast<size_t>(index)];
  s.hasDestination = false;
  s.stopped = false;
}

void NavCrowd::SetParams(int id, const NavAgentParams& params) {
  Impl& m = *impl_;
  const int index = m.Index(id, "SetParams");
  if (index < 0) return;
  if (std::string bad = CheckParams(params); !bad.empty()) {
    m.log->Error("NavCrowd.SetParams: " + bad);
    return;
  }
  const dtCrowdAgentParams dp = ToDetour(params);
  m.crowd->updateAgentParameters(index, &dp);
  m.slots[static_cast<size_t>(index)].params = params;
}

void NavCrowd::Warp(int id, const Vec3& position) {
  Impl& m = *impl_;
  const int index = m.Index(id, "Warp");
  if (index < 0) return;
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (!m.Snap(position, ref, nearest)) {
    m.log->Warning("NavCrowd.Warp: no mesh near the position");
    return;
  }
  // Start the agent afresh at the new point, as the crowd does when adding one.
  dtCrowdAgent* ag = m.crowd->getEditableAgent(index);
  ag->corridor.reset(ref, &nearest.x);
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0;
  ag->targetReplanTime = 0;
  ag->nneis = 0;
  ag->ncorners = 0;
  for (float* v : {ag->vel, ag->dvel, ag->nvel, ag->disp}) v[0] = v[1] = v[2] = 0;
  ag->npos[0] = nearest.x;
  ag->npos[1] = nearest.y;
  ag->npos[2] = nearest.z;
  ag->desiredSpeed = 0;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->targetState = DT_CROWDAGENT_TARGET_NONE;
  if (m.slots[static_cast<size_t>(index)].hasDestination) m.Request(index);
}

void NavCrowd::SetFacing(int id, const Quat& facing) {
  const int index = impl_->Index(id, "SetFacing");
  if (index < 0) return;
  const Vec3 f = Forward(facing);
  if (f.x * f.x + f.z * f.z < 1e-12f) return;  // looking straight up or down: no turn to keep
  impl_->slots[static_cast<size_t>(index)].yaw = glm::degrees(std::atan2(f.x, f.z));
}

void NavCrowd::Update(float dt) {
  Impl& m = *impl_;
  if (!m.crowd) return;
  if (m.mesh->BuildGeneration() != m.meshGeneration) {
    if (!m.staleReported) m.log->Error("NavCrowd.Update: the mesh was rebuilt; create the crowd again");
    m.staleReported = true;
    return;
  }
  if (!std::isfinite(dt) || dt < 0) {
    m.log->Error("NavCrowd.Update: dt must be a non-negative number of seconds");
    return;
  }
  if (dt == 0 || m.count == 0) return;
  const int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxSubStep - 1e-4f)), 1, kMaxSubSteps);
  const float step = dt / static_cast<float>(steps);
  const int size = static_cast<int>(m.slots.size());
  for (int k = 0; k < steps; ++k) {
    for (int i = 0; i < size; ++i) {
      if (!m.slots[static_cast<size_t>(i)].live) continue;
      dtCrowdAgent* ag = m.crowd->getEditableAgent(i);
      ag->params.updateFlags = m.StepFlags(i, *ag);
    }
    m.crowd->update(step, nullptr);
    ++m.stepCount;
    for (int i = 0; i < size; ++i) {
      if (m.slots[static_cast<size_t>(i)].live) m.AfterStep(i, step);
    }
  }
}

bool NavCrowd::IsValid(int id) const {
  const int index = id & kIndexMask;
  return id >= 0 && impl_->crowd && index < static_cast<int>(impl_->slots.size()) &&
         impl_->slots[static_cast<size_t>(index)].live &&
         impl_->slots[static_cast<size_t>(index)].generation == (id >> kIndexBits);
}

int NavCrowd::AgentCount() const { return impl_->count; }

Vec3 NavCrowd::Position(int id) const {
  const int index = impl_->Index(id, "Position");
  return index < 0 ? Vec3(0) : ToVec(impl_->crowd->getAgent(index)->npos);
}

Vec3 NavCrowd::Velocity(int id) const {
  const int index = impl_->Index(id, "Velocity");
  return index < 0 ? Vec3(0) : ToVec(impl_->crowd->getAgent(index)->vel);
}

Quat NavCrowd::Facing(int id) const {
  const int index = impl_->Index(id, "Facing");
  if (index < 0) return kIdentityRotation;
  return glm::angleAxis(glm::radians(impl_->slots[static_cast<size_t>(index)].yaw), Vec3(0, 1, 0));
}

Vec3 NavCrowd::Destination(int id) const {
  const int index = impl_->Index(id, "Destination");
  if (index < 0) return Vec3(0);
  const Impl::Slot& s = impl_->slots[static_cast<size_t>(index)];
  if (!s.hasDestination) return ToVec(impl_->crowd->getAgent(index)->npos);
  const dtCrowdAgent* ag = impl_->crowd->getAgent(index);
  // A partial path ends short of the asked point: that end is where the agent really goes.
  if (!s.stopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID) return ToVec(ag->corridor.getTarget());
  return s.destination;
}

float NavCrowd::RemainingDistance(int id) const {
  const int index = impl_->Index(id, "RemainingDistance");
  if (index < 0) return 0;
  const Impl::Slot& s = impl_->slots[static_cast<size_t>(index)];
  if (!s.hasDestination) return 0;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(index);
  if (!s.stopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID) return impl_->PathLeft(*ag);
  return glm::distance(ToVec(ag->npos), s.destination);
}

bool NavCrowd::HasPath(int id) const {
  const int index = impl_->Index(id, "HasPath");
  if (index < 0) return false;
  const Impl::Slot& s = impl_->slots[static_cast<size_t>(index)];
  const unsigned char state = impl_->crowd->getAgent(index)->targetState;
  return s.hasDestination && !s.stopped && state != DT_CROWDAGENT_TARGET_NONE &&
         state != DT_CROWDAGENT_TARGET_FAILED;
}

bool NavCrowd::IsStopped(int id) const {
  const int index = impl_->Index(id, "IsStopped");
  return index >= 0 && impl_->slots[static_cast<size_t>(index)].stopped;
}

NavAgentParams NavCrowd::Params(int id) const {
  const int index = impl_->Index(id, "Params");
  return index < 0 ? NavAgentParams{} : impl_->slots[static_cast<size_t>(index)].params;
}

}  // namespace mf
