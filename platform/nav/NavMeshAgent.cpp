/*
 * Connects an entity's walking fields to whichever movers carry it. Enabling registers the agent
 * with the current navigation system; the calls here then go to the movers under its crowd id.
 * Until that id exists, a destination is only remembered and a warp only moves the entity.
 * Disabling takes the agent out and forgets the destination.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Reflect.h"
#include "platform/nav/NavigationSystem.h"

namespace mf {

MF_TYPE(NavMeshAgent, mf::Component) {
  t.Field("speed", &NavMeshAgent::speed);
  t.Field("acceleration", &NavMeshAgent::acceleration);
  t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.Field("radius", &NavMeshAgent::radius);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.Field("avoidOthers", &NavMeshAgent::avoidOthers);
  // A NaN fails these checks too, since comparing it with 0 gives false.
  t.Check("speed", "a number >= 0", [](const NavMeshAgent& a) { return a.speed >= 0; });
  t.Check("acceleration", "a number >= 0", [](const NavMeshAgent& a) { return a.acceleration >= 0; });
  t.Check("angularSpeed", "a number >= 0", [](const NavMeshAgent& a) { return a.angularSpeed >= 0; });
  t.Check("radius", "a number >= 0", [](const NavMeshAgent& a) { return a.radius >= 0; });
  t.Check("stoppingDistance", "a number >= 0", [](const NavMeshAgent& a) { return a.stoppingDistance >= 0; });
  t.Property("remainingDistance", [](const NavMeshAgent& a) { return a.remainingDistance(); });
  t.Property("isStopped", [](const NavMeshAgent& a) { return a.isStopped(); });
  t.Property("destination", [](const NavMeshAgent& a) { return a.destination(); });
}

// The system is told before the object dies, so that it keeps no pointer to it.
NavMeshAgent::~NavMeshAgent() {
  if (system_) system_->RemoveAgent(*this);
}

NavAgentParams NavMeshAgent::Params() const {
  NavAgentParams p;
  p.speed = speed;
  p.acceleration = acceleration;
  p.angularSpeed = angularSpeed;
  p.radius = radius;
  p.stoppingDistance = stoppingDistance;
  p.avoidOthers = avoidOthers;
  return p;
}

void NavMeshAgent::OnEnable() {
  if (NavigationSystem* s = NavigationSystem::Current()) s->AddAgent(*this);
}

// Like a fresh agent when enabled again (pooled enemies get a new destination).
void NavMeshAgent::OnDisable() {
  if (system_) system_->RemoveAgent(*this);
  hasDestination_ = false;
}

// The movers it was given to when it joined.
NavAgents* NavMeshAgent::Movers() const {
  // Looks at the parameters last sent, not at the field: after `avoidOthers` is changed, the id
  // still belongs to the old movers.
  return system_ && crowdId_ >= 0 ? system_->MoversFor(sent_.avoidOthers) : nullptr;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  // Stored before the mesh test, so a call made too early is not lost. The result tells only
  // whether the agent is on a mesh, not whether the target can be reached.
  hasDestination_ = true;
  destination_ = target;
  if (!isOnNavMesh()) return false;
  Movers()->SetDestination(crowdId_, target);
  return true;
}

void NavMeshAgent::Warp(Vec3 position) {
  if (!isOnNavMesh()) {
    transform().SetPosition(position);
    return;
  }
  NavAgents& m = *Movers();
  m.Warp(crowdId_, position);
  // Read back because the movers snap the point to the mesh; the entity and `written_` must both
  // hold the snapped place.
  written_ = m.Position(crowdId_);
  transform().SetPosition(written_);
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  if (isOnNavMesh()) Movers()->ClearDestination(crowdId_);
}

bool NavMeshAgent::isOnNavMesh() const { return Movers() != nullptr; }

Vec3 NavMeshAgent::destination() const {
  // The movers' answer is clamped to the reachable mesh; the stored one is the point as it was
  // asked for.
  if (isOnNavMesh()) return Movers()->Destination(crowdId_);
  return hasDestination_ ? destination_ : transform().position();
}

float NavMeshAgent::remainingDistance() const { return isOnNavMesh() ? Movers()->RemainingDistance(crowdId_) : 0.0f; }

bool NavMeshAgent::isStopped() const { return isOnNavMesh() && Movers()->IsStopped(crowdId_); }

bool NavMeshAgent::hasPath() const { return isOnNavMesh() && Movers()->HasPath(crowdId_); }

Vec3 NavMeshAgent::velocity() const { return isOnNavMesh() ? Movers()->Velocity(crowdId_) : Vec3(0.0f); }

}  // namespace mf
