/*
 * Estimates how many copies of each enemy and death effect a level can have alive at once, so that
 * their storage is ready before combat. For walks the spawners of both generations and hands their
 * wave lists and paths to a Planner. The Planner turns send rate, path length, speed and lifetime
 * into counts and adds them up per template. ObjectPoolManager::Awake passes the resulting plan
 * straight to Apply.
 */
#include "game/battle/PoolReserve.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/battle/EnemyController.h"
#include "game/battle/EnemySpawner.h"
#include "game/battle/EnemySpawnerV2.h"
#include "game/battle/LifeTime.h"
#include "game/core/SpawnSettingsList.h"
#include "game/core/SpawnSettingsObj.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"

namespace mf {
namespace {

constexpr size_t kMostCopies = 4096;     // per template, whatever the data says
constexpr float kShortestInterval = 1.0f / 60;  // seconds: a spawner sends one a frame at most

// The shortest interval of a wave kind over its rate levels.
float FastestInterval(const SpawnSettingsObj& w) {
  float fastest = w.spawnInterval;
  if (w.baseUpgradeValues) {
    const std::vector<float>& rates = w.Rates();
    for (size_t level = 0; level < rates.size(); ++level)
      fastest = std::min(fastest, SpawnSettingsObj::IntervalAt(w.spawnInterval, rates, int(level)));
  }
  // The floor also keeps an interval of 0 from becoming a division by zero in Waves.
  return std::max(fastest, kShortestInterval);
}

float PathLength(const Entity* from, const std::vector<const Entity*>& via) {
  float length = 0;
  for (const Entity* p : via) {
    // A missing point makes the whole length 0, which AtOnce turns into no copies of the enemy;
    // its effects are still counted.
    if (!from || !p) return 0;
    length += glm::distance(from->transform().position(), p->transform().position());
    from = p;
  }
  return length;
}

// Copies alive at once of what comes `perSecond` times a second and lasts `seconds`.
size_t AtOnce(double perSecond, double seconds) {
  // Written as negations so that NaN ends here too. The cap is applied before the cast, as a
  // double too large for size_t must not be converted.
  if (!(perSecond > 0) || !(seconds > 0)) return 0;
  return size_t(std::min<double>(std::ceil(perSecond * seconds) + 1, double(kMostCopies)));
}

class Planner {
 public:
  // A wave kind sent from a spawner along `path` (spawn point first).
  void Waves(const SpawnSettingsObj* w, const Entity* spawnPoint, const std::vector<const Entity*>& path) {
    if (!w || w->enemies.empty()) return;
    // The rate is split evenly over the list. At an interval of 0.5 s with two enemies each comes
    // once a second; a path of 20 units at speed 4 takes 5 s, so AtOnce gives 5 + 1 = 6 copies.
    const double perSecond = 1.0 / double(FastestInterval(*w)) / double(w->enemies.size());
    const float length = PathLength(spawnPoint, path);
    for (const Ref<Entity>& e : w->enemies) {
      const Entity* enemy = e.get();
      if (!enemy) continue;
      const NavMeshAgent* agent = enemy->GetComponent<NavMeshAgent>();
      if (agent && agent->speed > 0) Need(enemy, AtOnce(perSecond, double(length / agent->speed)));
      // Kills are taken to come as fast as enemies are sent. An effect without a LifeTime gets no
      // row, since nothing here tells how long it stays.
      if (const auto* death = enemy->GetComponent<EnemyController>())
        for (const Ref<Entity>* fx : {&death->deathFx, &death->decal, &death->coinFx, &death->diamondFx})
          if (const Entity* t = fx->get(); t)
            if (const auto* life = t->GetComponent<LifeTime>()) Need(t, AtOnce(perSecond, double(life->lifeTime)));
    }
  }
  void List(const SpawnSettingsList* list, const Entity* spawnPoint, const std::vector<const Entity*>& path) {
    if (!list) return;
    for (const Ref<SpawnSettingsObj>& w : list->spawnSettings) Waves(w.get(), spawnPoint, path);
  }
  [[nodiscard]] PoolReserve::Plan Rows() const { return {need_.begin(), need_.end()}; }

 private:
  void Need(const Entity* t, size_t n) {
    size_t& have = need_[t];
    // Counts add up because wave kinds, spawners and enemies can share a template: 4000 + 200
    // stops at 4096.
    have = std::min(have + n, kMostCopies);
  }
  std::map<const Entity*, size_t> need_;
};

}  // namespace

PoolReserve::Plan PoolReserve::For(World& world) {
  Planner plan;
  std::vector<const EnemySpawnerV2*> handedOver;
  for (const EnemySpawner* s : world.FindAll<EnemySpawner>()) {
    std::vector<const Entity*> path;
    if (s->hasMultipleDestination)
      for (const Ref<Entity>& w : s->multipleDestinations) path.push_back(w.get());
    else
      path.push_back(s->enemyDestination.get());
    plan.List(s->spawnSettings.get(), s->spawnPoint.get(), path);
    // The second generation it hands over to walks to its destination unless it has its own.
    const Entity* next = s->newSpawner.get();
    if (const auto* v2 = next ? next->GetComponent<EnemySpawnerV2>() : nullptr) {
      const Entity* to = v2->enemyDestination ? v2->enemyDestination.get() : s->enemyDestination.get();
      for (const Ref<SpawnSettingsList>& tier : v2->allSpawnSettings) plan.List(tier.get(), v2->spawnPoint.get(), {to});
      // Remembered so that the loop below, which finds this spawner as well, does not count its
      // waves again.
      handedOver.push_back(v2);
    }
  }
  for (const EnemySpawnerV2* v2 : world.FindAll<EnemySpawnerV2>())
    if (std::find(handedOver.begin(), handedOver.end(), v2) == handedOver.end())
      for (const Ref<SpawnSettingsList>& tier : v2->allSpawnSettings)
        plan.List(tier.get(), v2->spawnPoint.get(), {v2->enemyDestination.get()});
  return plan.Rows();
}

void PoolReserve::Apply(World& world, const Plan& plan) { world.ReserveCopies(plan); }

}  // namespace mf
