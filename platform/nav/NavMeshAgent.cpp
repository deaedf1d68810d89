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
  t.Check("speed", "a number >= 0", [](const NavMeshAgent& a) { return a.speed >= 0; });
  t.Check("acceleration", "a number >= 0", [](const NavMeshAgent& a) { return a.acceleration >= 0; });
  t.Check("angularSpeed", "a number >= 0", [](const NavMeshAgent& a) { return a.angularSpeed >= 0; });
  t.Check("radius", "a number >= 0", [](const NavMeshAgent& a) { return a.radius >= 0; });
  t.Check("stoppingDistance", "a number >= 0", [](const NavMeshAgent& a) { return a.stoppingDistance >= 0; });
  t.Property("remainingDistance", [](const NavMeshAgent& a) { return a.remainingDistance(); });
  t.Property("isStopped", [](const NavMeshAgent& a) { return a.isStopped(); });
  t.Property("destination", [](const NavMeshAgent& a) { return a.destination(); });
}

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

bool NavMeshAgent::SetDestination(Vec3 target) {
  hasDestination_ = true;
  destination_ = target;
  if (!isOnNavMesh()) return false;
  system_->crowd()->SetDestination(crowdId_, target);
  return true;
}

void NavMeshAgent::Warp(Vec3 position) {
  if (!isOnNavMesh()) {
    transform().SetPosition(position);
    return;
  }
  NavCrowd& c = *system_->crowd();
  c.Warp(crowdId_, position);
  written_ = c.Position(crowdId_);
  transform().SetPosition(written_);
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  if (isOnNavMesh()) system_->crowd()->ClearDestination(crowdId_);
}

bool NavMeshAgent::isOnNavMesh() const { return system_ && crowdId_ >= 0 && system_->crowd(); }

Vec3 NavMeshAgent::destination() const {
  if (isOnNavMesh()) return system_->crowd()->Destination(crowdId_);
  return hasDestination_ ? destination_ : transform().position();
}

float NavMeshAgent::remainingDistance() const {
  return isOnNavMesh() ? system_->crowd()->RemainingDistance(crowdId_) : 0.0f;
}

bool NavMeshAgent::isStopped() const { return isOnNavMesh() && system_->crowd()->IsStopped(crowdId_); }

bool NavMeshAgent::hasPath() const { return isOnNavMesh() && system_->crowd()->HasPath(crowdId_); }

Vec3 NavMeshAgent::velocity() const { return isOnNavMesh() ? system_->crowd()->Velocity(crowdId_) : Vec3(0.0f); }

}  // namespace mf
