// The reference scene of a battle under load, built from the game's own components: a 40 × 40 m
// ground box, and enemies walking a serpentine lane of 116 m (36 waypoints) between three 2 m
// walls, kept at E alive by a top-up every 0.1 game-s and leaving at the end of the lane; U units
// on the wall tops, each with a static box, search a sphere of 8 m every 0.5 game-s (every frame
// while they have no target), turn to their target and throw homing pooled projectiles. Before
// the warm-up the lane is filled with E enemies at random points along it. Time scale 2,
// 120 warm-up frames, then 3000 measured frames, headless. The pool holds 2 × E enemies (each
// has walked) and 8 × U + 32 projectiles, as a long battle leaves it, and every unit's search
// lists have had room for all of those enemies.
//
// Counters: us_per_frame (mean wall time of one engine frame), allocs_per_frame (heap
// allocations of any kind made by the frame's thread during the measured frames, counted by
// the malloc hook below) and allocs_per_frame_last_1000 (the same over the last 1000 frames).
// With MF_BATTLE_POSITIONS=PATH each row also writes PATH.E_U: every game second of the first
// 60 (warm-up included), the position of every enemy on the field, to compare two builds.
// Goal: at least 20 times cheaper than a general-purpose engine running this scene on this
// machine (285, 601, 804, 1603, 4539, 8233 µs for 50/12, 50/48, 200/12, 200/48, 1000/12,
// 1000/48), and no allocation per frame.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/ReferenceLane.h"
#include "bench/AllocationStack.h"
#include "game/battle/DoDamage.h"
#include "game/battle/EnemyController.h"
#include "game/battle/EnemyMovement.h"
#include "game/battle/HealthController.h"
#include "game/battle/LookTowardsMoveDir.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/battle/ProjectileController.h"
#include "game/battle/ProjectileWeapon.h"
#include "game/core/BaseUpgradeValuesObj.h"
#include "game/economy/GoldCanvas.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeOf.h"
#include "platform/core/World.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/numbers/Random.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/PreferenceStore.h"
#include "tests/support/TimeScaleSeam.h"

// --- the allocation counter: every malloc-family call of the process -------------------------
namespace {
std::atomic<bool> g_counting{false};
pthread_t g_frameThread;  // only the frame's own allocations count, not the store's writer's
std::atomic<long> g_allocs{0};
inline void Note() {
  if (g_counting.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), g_frameThread)) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    mf::bench::PrintStack();
  }
}
}  // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* malloc(size_t n) {
  Note();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t s) {
  Note();
  return __libc_calloc(n, s);
}
void* realloc(void* p, size_t n) {
  Note();
  return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
  Note();
  return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
  Note();
  return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
  Note();
  *out = __libc_memalign(a, n);
  return *out ? 0 : 12;  // ENOMEM
}
}

namespace mf {
namespace {

constexpr float kTimeScale = 2.0f;
constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 3000;
constexpr float kTopUpEvery = 0.1f;     // game seconds
constexpr float kEnemySpeed = 3.0f;     // world units per second, ± 15 %
constexpr float kUnitRange = 8.0f;      // world units
constexpr float kAttackInterval = 0.5f;  // game seconds

using bench::LanePoints;

// Keeps `alive` enemies on the field: every 0.1 game-s it sends out as many as are missing.
class TopUp : public Component {
 public:
  const Entity* enemy = nullptr;
  // Side by side lanes across the corridor, taken in turn: the enemies spread over its width
  // as a crowd would.
  std::vector<std::vector<Ref<Entity>>> lanes;
  size_t nextLane = 0;
  int alive = 0;
  std::vector<Entity*> seen;  // every copy made so far
  Random* random = nullptr;

  void Start() override { StartRoutine("TopUpCo", TopUpCo()); }

  // Copies made so far less those waiting in the pool.
  int Alive() const { return int(seen.size()) - int(Pooled()); }
  size_t Pooled() const {
    for (const PooledObjectInfo& p : ObjectPoolManager::objectPools)
      if (p.lookupString == enemy->name()) return p.inactiveObjects.size();
    return 0;
  }

 private:
  Routine TopUpCo() {
    for (;;) {
      for (int missing = alive - Alive(); missing > 0; --missing) {
        const auto& lane = lanes[nextLane++ % lanes.size()];
        const bool fresh = Pooled() == 0;  // the pool makes a new copy
        Entity& e = ObjectPoolManager::SpawnObject(*enemy, lane.front()->transform().position(), kIdentityRotation);
        if (fresh) seen.push_back(&e);
        e.GetComponent<NavMeshAgent>()->speed = kEnemySpeed * random->Range(0.85f, 1.15f);
        e.GetComponent<EnemyMovement>()->MoveToDestination(lane);
      }
      co_await WaitForSeconds(kTopUpEvery);
    }
  }
};

struct Battle {
  explicit Battle(int enemies, int units) {
    char tmpl[] = "/tmp/mf-battle-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.assetsDir = dir / "assets";
    cfg.seed = 5;
    engine = std::make_unique<Engine>(cfg);
    ObjectPoolManager::objectPools.clear();
    World& w = engine->world();

    const std::vector<Vec3> wallTops = bench::BuildGroundAndWalls(w);
    NavigationSystem& nav = *engine->Find<NavigationSystem>();
    nav.crowdSettings.maxAgents = enemies + 64;
    nav.Rebuild();

    values = std::make_unique<BaseUpgradeValuesObj>();
    values->SetType(&TypeOf<BaseUpgradeValuesObj>());
    values->incomeValues = {1};
    values->eliteEnemyGemValues = {0.0f};
    w.CreateEntity("PoolManager").AddComponent<ObjectPoolManager>();
    w.CreateEntity("GoldPanel").AddComponent<GoldCanvas>();

    Entity& enemy = w.CreateTemplateEntity("Enemy");
    auto& agent = enemy.AddComponent<NavMeshAgent>();
    agent.speed = kEnemySpeed;
    agent.acceleration = 20;
    agent.angularSpeed = 540;
    agent.radius = 0.4f;
    agent.stoppingDistance = 0.1f;
    agent.avoidOthers = false;  // they walk their lane, overlapping one another
    auto& body = enemy.AddComponent<CapsuleCollider>();
    body.radius = 0.4f;
    body.height = 1.0f;
    body.center = Vec3(0, 0.5f, 0);
    enemy.AddComponent<HealthController>().maxHealth = 3;
    enemy.AddComponent<EnemyMovement>().returnToPoolDistance = 1.0f;
    auto& death = enemy.AddComponent<EnemyController>();
    death.baseUpgradeValues = values.get();
    death.goldToGive = 1;

    Entity& rock = w.CreateTemplateEntity("Rock");
    rock.SetLayer(2);
    auto& ball = rock.AddComponent<SphereCollider>();
    ball.radius = 0.15f;
    ball.isTrigger = true;
    rock.AddComponent<Rigidbody>().useGravity = false;
    rock.AddComponent<ProjectileController>();
    rock.AddComponent<DoDamage>().damage = 1;
    rock.AddComponent<LookTowardsMoveDir>();

    std::vector<ProjectileWeapon*> weapons;
    for (int u = 0; u < units; ++u) {
      Entity& unit = w.CreateEntity("Unit");
      unit.transform().SetPosition(wallTops[size_t(u) * wallTops.size() / size_t(units)]);
      Entity& hand = w.CreateEntity("Hand", &unit);
      hand.transform().SetLocalPosition(Vec3(0, 1, 0));
      auto& box = unit.AddComponent<BoxCollider>();
      box.size = Vec3(0.8f, 1, 0.8f);
      box.center = Vec3(0, 0.5f, 0);
      auto& weapon = unit.AddComponent<ProjectileWeapon>();
      weapon.range = kUnitRange;
      weapon.attackInterval = kAttackInterval;
      weapon.projectileTemplate = &rock;
      weapon.projectilePoint = &hand;
      weapon.throwSpeed = 12;
      weapon.targetYOffset = 0.5f;
      weapon.dontUseShootAnim = true;
      weapons.push_back(&weapon);
    }

    Entity& spawner = w.CreateEntity("Spawner");
    auto& topUp = spawner.AddComponent<TopUp>();
    topUp.enemy = &enemy;
    topUp.alive = enemies;
    topUp.random = &engine->random();
    for (float offset : {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f}) {
      std::vector<Ref<Entity>>& lane = topUp.lanes.emplace_back();
      for (const Vec3& at : LanePoints(offset)) {
        Entity& p = w.CreateEntity("Waypoint");
        p.transform().SetPosition(at);
        lane.emplace_back(&p);
      }
    }
    top = &topUp;
    // The pool and the search lists warmed as a long battle leaves them: a copy for every
    // enemy that can be out at once, walking, and for every projectile in flight; room for
    // all of them in every unit's search. The measured frames then make nothing.
    std::vector<Entity*> copies;
    for (int i = 0; i < 2 * enemies; ++i) {
      const auto& lane = topUp.lanes[size_t(i) % topUp.lanes.size()];
      Entity& e = ObjectPoolManager::SpawnObject(enemy, lane.front()->transform().position(), kIdentityRotation);
      e.GetComponent<EnemyMovement>()->MoveToDestination(lane);
      copies.push_back(&e);
    }
    for (ProjectileWeapon* weapon : weapons) {
      weapon->range = 1000;
      weapon->GetClosestTarget();
      weapon->target.Reset();
      weapon->range = kUnitRange;
      weapon->targets.reserve(copies.size());
    }
    for (Entity* e : copies) ObjectPoolManager::ReturnObjectToPool(e);
    topUp.seen = copies;
    copies.clear();
    for (int i = 0; i < 8 * units + 32; ++i) copies.push_back(&ObjectPoolManager::SpawnObject(rock, Vec3(0, 10, 0), kIdentityRotation));
    for (size_t i = 0; i < weapons.size(); ++i) {  // each hand has held one
      copies[i]->SetParent(weapons[i]->projectilePoint.get(), false);
      copies[i]->SetParent(nullptr, false);
    }
    for (Entity* e : copies) ObjectPoolManager::ReturnObjectToPool(e);
    PreFill(enemies);
    TimeScaleSeam::Set(engine->time(), kTimeScale);
  }
  // E enemies at random points of the first 95 % of their lanes, each walking the rest of it.
  void PreFill(int enemies) {
    Random& random = engine->random();
    std::vector<Ref<Entity>> rest;
    for (int i = 0; i < enemies; ++i) {
      const auto& lane = top->lanes[top->nextLane++ % top->lanes.size()];
      float length = 0;
      for (size_t k = 1; k < lane.size(); ++k)
        length += glm::distance(lane[k - 1]->transform().position(), lane[k]->transform().position());
      const float along = random.Range(0.0f, 0.95f * length);
      Vec3 at;
      const size_t next = bench::PointAlong(lane, along, at);
      Entity& e = ObjectPoolManager::SpawnObject(*top->enemy, at, kIdentityRotation);
      e.GetComponent<NavMeshAgent>()->speed = kEnemySpeed * random.Range(0.85f, 1.15f);
      rest.assign(lane.begin() + std::ptrdiff_t(next), lane.end());
      e.GetComponent<EnemyMovement>()->MoveToDestination(rest);
    }
  }
  ~Battle() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<BaseUpgradeValuesObj> values;
  TopUp* top = nullptr;
};

// One line per enemy on the field: frame, copy number, position (world units).
class PositionLog {
 public:
  PositionLog(const Battle& b, long enemies, long units) : battle_(b) {
    const char* path = std::getenv("MF_BATTLE_POSITIONS");
    if (!path) return;
    const std::string name = std::string(path) + "." + std::to_string(enemies) + "_" + std::to_string(units);
    file_ = std::fopen(name.c_str(), "w");
  }
  ~PositionLog() {
    if (file_) std::fclose(file_);
  }
  PositionLog(const PositionLog&) = delete;
  PositionLog& operator=(const PositionLog&) = delete;
  // After frame `frame` (from the first warm-up frame).
  void After(long frame) {
    constexpr long kEvery = 30, kLast = 1800;  // a game second at scale 2, for 60 of them
    if (!file_ || frame % kEvery != 0 || frame > kLast) return;
    const std::vector<Entity*>& copies = battle_.top->seen;
    for (size_t i = 0; i < copies.size(); ++i)
      if (copies[i]->activeInHierarchy()) {
        const Vec3 p = copies[i]->transform().position();
        std::fprintf(file_, "%ld %zu %.6f %.6f %.6f\n", frame, i, double(p.x), double(p.y), double(p.z));
      }
  }

 private:
  const Battle& battle_;
  std::FILE* file_ = nullptr;
};

void BM_Battle(benchmark::State& state) {
  Battle b(int(state.range(0)), int(state.range(1)));
  Engine& engine = *b.engine;
  PositionLog positions(b, state.range(0), state.range(1));
  long played = 0;
  for (int f = 0; f < kWarmUpFrames; ++f) {
    engine.RunFrame(1.0 / 60.0);
    positions.After(++played);
  }
  const int goldBefore = engine.store().GetInt("Gold", 0);
  g_allocs = 0;
  g_frameThread = pthread_self();
  const auto t0 = std::chrono::steady_clock::now();
  long frame = 0, allocsAtLastThird = 0;
  for (auto _ : state) {
    if (++frame == 2 * kMeasuredFrames / 3) allocsAtLastThird = g_allocs.load();
    g_counting = true;  // the frame's own, not the benchmark loop's
    engine.RunFrame(1.0 / 60.0);
    g_counting = false;
    positions.After(++played);
  }
  const auto t1 = std::chrono::steady_clock::now();
  const double frames = double(state.iterations());
  state.counters["us_per_frame"] = std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
  state.counters["allocs_per_frame"] = double(g_allocs.load()) / frames;
  // With the pool warmed both read 0; the last third shows a slow growth if one comes back.
  state.counters["allocs_per_frame_last_1000"] = double(g_allocs.load() - allocsAtLastThird) / (frames / 3);
  state.counters["alive"] = b.top->Alive();
  state.counters["kills"] = engine.store().GetInt("Gold", 0) - goldBefore;
}

BENCHMARK(BM_Battle)
    ->ArgsProduct({{50, 200, 1000}, {12, 48}})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mf

MF_BENCHMARK_MAIN()
