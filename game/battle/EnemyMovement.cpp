#include "game/battle/EnemyMovement.h"

#include "game/battle/HealthController.h"
#include "game/battle/ObjectPoolManager.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {

void EnemyMovement::Awake() {
  FindAgent();
  // A pooled enemy may walk a single destination for a while and a waypoint list later:
  // room for both up front, so its first walk along waypoints allocates nothing mid-battle.
  waypoints_.reserve(16);
  ReserveRoutines(4);
}

void EnemyMovement::FindAgent() {
  if (!agent) agent = GetComponent<NavMeshAgent>();
}

bool EnemyMovement::Within(const Entity& point) const {
  return glm::distance(transform().position(), point.transform().position()) <= returnToPoolDistance;
}

bool EnemyMovement::DestinationReached() const {
  const Entity* d = destinationPoint.get();
  return d && Within(*d);
}

void EnemyMovement::MoveToDestination(Entity& destination) {
  movingToDestination = true;
  destinationPoint = &destination;
  FindAgent();
  if (agent) agent->SetDestination(destination.transform().position());
}

void EnemyMovement::MoveToDestination(const std::vector<Ref<Entity>>& waypoints) {
  if (waypoints.empty() || !waypoints.back()) {
    world().log().Error("EnemyMovement on '" + entity().Path() + "': a walk needs at least one waypoint, the last one present");
    return;
  }
  waypoints_.assign(waypoints.begin(), waypoints.end());
  StopRoutine("MoveToDestinationCo");  // one walk at a time
  StartRoutine("MoveToDestinationCo", MoveToDestinationCo());
}

Routine EnemyMovement::MoveToDestinationCo() {
  movingToDestination = true;
  destinationPoint = waypoints_.back();
  FindAgent();
  size_t i = 0;
  auto head = [&] {
    if (agent && waypoints_[i]) agent->SetDestination(waypoints_[i]->transform().position());
  };
  head();
  for (;;) {
    for (const Entity* w = waypoints_[i].get(); !w || Within(*w); w = waypoints_[i].get()) {
      if (++i >= waypoints_.size()) co_return;
      head();
    }
    co_await WaitForNextFrame();
  }
}

void EnemyMovement::Update() {
  // Turned away by a full lane, it would stand where it came out for good: it leaves at once.
  if (agent && agent->isRefused()) {
    movingToDestination = false;
    ObjectPoolManager::ReturnObjectToPool(&entity());
    return;
  }
  if (!DestinationReached() || !movingToDestination) return;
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
