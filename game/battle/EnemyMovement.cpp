#include "game/battle/EnemyMovement.h"

#include "game/battle/HealthController.h"
#include "game/battle/ObjectPoolManager.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/nav/NavigationSystem.h"

namespace mf {

void EnemyMovement::Awake() {
  FindAgent();
  // A pooled enemy may walk a single destination for a while and a waypoint list later:
  // room up front, so its first walk along waypoints allocates nothing mid-battle.
  waypoints_.reserve(16);
}

// Called again at the start of each walk, so a walk ordered before Awake still finds its agent.
void EnemyMovement::FindAgent() {
  if (!agent) agent = GetComponent<NavMeshAgent>();
}

// Measured in all three axes, so a height difference between the two positions counts too.
bool EnemyMovement::Within(const Entity& point) const {
  return glm::distance(transform().position(), point.transform().position()) <= returnToPoolDistance;
}

bool EnemyMovement::DestinationReached() const {
  const Entity* d = destinationPoint.get();
  return d && Within(*d);
}

// The agent gets the position once, while Update measures to the entity's live position; the two
// agree only while the destination stands still.
void EnemyMovement::MoveToDestination(Entity& destination) {
  movingToDestination = true;
  destinationPoint = &destination;
  FindAgent();
  if (agent) agent->SetDestination(destination.transform().position());
}

// The waypoint under way is checked once when the walk starts and then after every
// navigation step of a later frame (the navigation service tells this enemy when it is within
// reach), just where a routine waiting for the next frame would have looked: the new
// positions are written then, and nothing moves the enemy before such a routine would run.
void EnemyMovement::MoveToDestination(const std::vector<Ref<Entity>>& waypoints) {
  if (waypoints.empty() || !waypoints.back()) {
    world().log().Error("EnemyMovement on '" + entity().Path() + "': a walk needs at least one waypoint, the last one present");
    return;
  }
  waypoints_.assign(waypoints.begin(), waypoints.end());
  StopWalk();  // one walk at a time
  if (!entity().activeInHierarchy()) {
    world().log().Warning("Routine 'MoveToDestinationCo' couldn't be started because the entity '" + entity().name() +
                          "' is inactive");
    return;
  }
  NavigationSystem* nav = NavigationSystem::Current();
  if (!nav) {  // nothing would move the agent nor tell of its arrival
    world().log().Error("EnemyMovement on '" + entity().Path() + "': a walk needs the navigation service");
    return;
  }
  movingToDestination = true;
  destinationPoint = waypoints_.back();
  FindAgent();
  next_ = 0;
  Head();
  if (!Advance()) return;
  watches_ = &nav->reachWatches();
  watch_ = watches_->Add(transform(), waypoints_[next_].get(), returnToPoolDistance, world().time().frameCount, *this);
}

void EnemyMovement::Head() {
  if (agent && waypoints_[next_]) agent->SetDestination(waypoints_[next_]->transform().position());
}

// Passes every waypoint within reach, heading for the next; false once past the last one.
bool EnemyMovement::Advance() {
  for (const Entity* w = waypoints_[next_].get(); !w || Within(*w); w = waypoints_[next_].get()) {
    if (++next_ >= waypoints_.size()) return false;
    Head();
  }
  return true;
}

void EnemyMovement::OnReached() {
  if (Advance()) watches_->SetPoint(watch_, waypoints_[next_].get());
  else StopWalk();
}

void EnemyMovement::StopWalk() {
  if (watches_) watches_->Remove(watch_);
  watches_ = nullptr;
  watch_ = NavReachWatches::kNone;
}

// Leaving the scene ends the walk, as it would stop a routine; a disabled component walks on.
void EnemyMovement::OnDisable() {
  if (!entity().activeInHierarchy()) StopWalk();
}

EnemyMovement::~EnemyMovement() {
  if (watches_) watches_->Remove(watch_);
}

void EnemyMovement::Update() {
  // Turned away by a full lane, it would stand where it came out for good: it leaves at once.
  if (const NavMeshAgent* a = agent.get(); a && a->isRefused()) {
    movingToDestination = false;
    ObjectPoolManager::ReturnObjectToPool(&entity());
    return;
  }
  if (!movingToDestination || !DestinationReached()) return;
  movingToDestination = false;
  if (auto* health = GetComponent<HealthController>()) health->currentHealth = health->maxHealth;
  ObjectPoolManager::ReturnObjectToPool(&entity());
}

}  // namespace mf

using mf::EnemyMovement;
MF_TYPE(EnemyMovement, mf::Component) {
  t.Field("returnToPoolDistance", &EnemyMovement::returnToPoolDistance).Required();
  t.Check("returnToPoolDistance", "a distance above 0", [](const EnemyMovement& m) { return m.returnToPoolDistance > 0; });
  // An agent that stops short of the reach distance would stand at the end of its path for
  // ever instead of leaving.
  t.Check("returnToPoolDistance", "a distance above the stoppingDistance of the entity's NavMeshAgent",
          [](const EnemyMovement& m) {
            const auto* a = m.entity().GetComponent<mf::NavMeshAgent>();
            return !a || a->stoppingDistance < m.returnToPoolDistance;
          });
  t.Property("destinationPoint", [](const EnemyMovement& m) { return m.destinationPoint; });
  t.Property("agent", [](const EnemyMovement& m) { return m.agent; });
  t.Property("movingToDestination", [](const EnemyMovement& m) { return m.movingToDestination; });
}
