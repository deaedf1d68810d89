// Where the enemies walk: two seeded 60-game-second runs that sample every enemy's position
// twice a game second. A change to movement or navigation must leave these samples as they
// were: MF_POSITIONS_OUT=file writes them, MF_POSITIONS_REF=file compares them with an
// earlier run and reports the largest difference (max_diff_m) and the samples that one run
// has and the other lacks (unmatched).
//   BM_LanePositions:  200 enemies on the reference lane (5 side-by-side lanes of 36
//                      waypoints between three walls), 12 units throwing pooled rocks, time
//                      scale 2, the lane pre-filled at random points.
//   BM_LevelPositions: Level010 late in play (bench/LateLevel.h) from the boot scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/ReferenceLane.h"
#include "bench/LateLevel.h"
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
#include "platform/numbers/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf {
namespace {

// At this rate the lane run's 1800 frames give 60 sampled moments and the level run's 3600 give
// 120.
constexpr int kSampleEvery = 30;  // frames

// "scene frame id x y z" lines, one per active enemy per sample.
class Samples {
 public:
  // The key joins scene, frame and the entity's index and generation, so two runs compare only
  // where they give an enemy the same id. A change that creates one more entity before the enemies
  // can shift the ids, and then other enemies are paired or rows stay unmatched although the paths
  // are the same.
  void Take(const char* scene, int frame, World& world) {
    for (EnemyMovement* m : world.FindAll<EnemyMovement>(false)) {
      const Vec3 p = m->transform().position();
      std::ostringstream key;
      key << scene << ' ' << frame << ' ' << m->entity().id().index << '.' << m->entity().id().generation;
      rows_[key.str()] = p;
    }
  }

  // Writes the samples, compares them with the reference, and sets the counters.
  void Finish(benchmark::State& state) {
    // Appends, because both benchmarks write to the same file in turn. Begin a new recording
    // without the old file, or its keys will stand in it twice.
    if (const char* out = std::getenv("MF_POSITIONS_OUT")) {
      std::ofstream f(out, std::ios::app);
      // Nine significant digits bring a float back exactly from text, so an unchanged run can
      // reach a difference of 0.
      f.precision(9);
      for (const auto& [key, p] : rows_) f << key << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
    }
    state.counters["samples"] = double(rows_.size());
    const char* ref = std::getenv("MF_POSITIONS_REF");
    // Without a reference max_diff_m and unmatched are not set at all, which differs from a
    // difference of 0. The empty check also guards begin() below.
    if (!ref || rows_.empty()) return;
    // One Samples holds one scene, so the first key's text up to the space names it: "lane 30
    // 12.1" gives "lane".
    const std::string scene = rows_.begin()->first.substr(0, rows_.begin()->first.find(' '));
    std::ifstream f(ref);
    std::string line;
    double maxDiff = 0;
    size_t matched = 0, unmatched = 0;
    while (std::getline(f, line)) {
      std::istringstream in(line);
      std::string s, frame, id;
      Vec3 p;
      // Lines of the other benchmark's scene, and lines that do not parse, are passed over without
      // counting as unmatched.
      if (!(in >> s >> frame >> id >> p.x >> p.y >> p.z) || s != scene) continue;
      const auto it = rows_.find(s + ' ' + frame + ' ' + id);
      if (it == rows_.end()) {
        ++unmatched;
        continue;
      }
      ++matched;
      maxDiff = std::max(maxDiff, double(glm::distance(it->second, p)));
    }
    state.counters["max_diff_m"] = maxDiff;
    // Adds the reference's rows missing here to the rows here that the reference lacks: with 100
    // rows, and 98 reference lines of which 95 match, 3 + 5 = 8. The sum holds only while each key
    // stands once in the reference.
    state.counters["unmatched"] = double(unmatched + (rows_.size() - matched));
  }

 private:
  std::map<std::string, Vec3> rows_;
};

// --- the reference lane ---------------------------------------------------------------------

using bench::LanePoints;

// Keeps `alive` enemies out: every 0.1 game-s it sends as many as are missing down the lanes.
class LaneTopUp : public Component {
 public:
  // The fields are filled in after AddComponent and must be set before the first frame starts the
  // routine. The template and the random generator are borrowed, not owned.
  const Entity* enemy = nullptr;
  std::vector<std::vector<Ref<Entity>>> lanes;
  // Shared with the pre-fill, which takes 200 turns over the 5 lanes, 40 enemies each; the top-up
  // carries on from there.
  size_t nextLane = 0;
  int alive = 0;
  Random* random = nullptr;

  void Start() override { StartRoutine("TopUpCo", TopUpCo()); }

 private:
  Routine TopUpCo() {
    for (;;) {
      // The count is taken once per round: 197 active of 200 sends three, and a surplus gives a
      // negative number and sends none.
      for (int missing = alive - int(world().FindAll<EnemyMovement>(false).size()); missing > 0; --missing) {
        const auto& lane = lanes[nextLane++ % lanes.size()];
        Entity& e = ObjectPoolManager::SpawnObject(*enemy, lane.front()->transform().position(), kIdentityRotation);
        // Between 2.55 and 3.45. Each spawn draws from the engine's seeded generator, so an extra
        // or missing spawn changes the draws that follow it.
        e.GetComponent<NavMeshAgent>()->speed = 3.0f * random->Range(0.85f, 1.15f);
        e.GetComponent<EnemyMovement>()->MoveToDestination(lane);
      }
      co_await WaitForSeconds(0.1);
    }
  }
};

void BM_LanePositions(benchmark::State& state) {
  char tmpl[] = "/tmp/mf-paths-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  Samples samples;
  {
    EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.assetsDir = dir / "assets";
    cfg.seed = 5;
    Engine engine(cfg);
    // The pools are static and outlast an engine, so entries left by an earlier one in this
    // process must go before anything spawns.
    ObjectPoolManager::objectPools.clear();
    World& w = engine.world();
    const std::vector<Vec3> wallTops = bench::BuildGroundAndWalls(w);
    NavigationSystem& nav = *engine.Find<NavigationSystem>();
    nav.crowdSettings.maxAgents = 400;
    nav.Rebuild();
    // The enemy template keeps a pointer to this local, so it has to outlive the frames run below.
    BaseUpgradeValuesObj values;
    values.SetType(&TypeOf<BaseUpgradeValuesObj>());
    values.incomeValues = {1};
    values.eliteEnemyGemValues = {0.0f};
    w.CreateEntity("PoolManager").AddComponent<ObjectPoolManager>();
    w.CreateEntity("GoldPanel").AddComponent<GoldCanvas>();

    Entity& enemy = w.CreateTemplateEntity("Enemy");
    auto& agent = enemy.AddComponent<NavMeshAgent>();
    agent.acceleration = 20;
    agent.angularSpeed = 540;
    agent.radius = 0.4f;
    agent.stoppingDistance = 0.1f;
    agent.avoidOthers = false;
    auto& body = enemy.AddComponent<CapsuleCollider>();
    body.radius = 0.4f;
    body.height = 1.0f;
    // Half the height of 1, so the capsule reaches from the entity's origin up to 1 above it.
    body.center = Vec3(0, 0.5f, 0);
    enemy.AddComponent<HealthController>().maxHealth = 3;
    enemy.AddComponent<EnemyMovement>().returnToPoolDistance = 1.0f;
    enemy.AddComponent<EnemyController>().baseUpgradeValues = &values;

    Entity& rock = w.CreateTemplateEntity("Rock");
    rock.SetLayer(2);
    auto& ball = rock.AddComponent<SphereCollider>();
    ball.radius = 0.15f;
    ball.isTrigger = true;
    rock.AddComponent<Rigidbody>().useGravity = false;
    rock.AddComponent<ProjectileController>();
    rock.AddComponent<DoDamage>().damage = 1;
    rock.AddComponent<LookTowardsMoveDir>();
    for (int u = 0; u < 12; ++u) {
      Entity& unit = w.CreateEntity("Unit");
      // Multiplying before dividing spreads the units over the whole list: 36 wall tops would give
      // indices 0, 3, 6 and so on to 33.
      unit.transform().SetPosition(wallTops[size_t(u) * wallTops.size() / 12]);
      Entity& hand = w.CreateEntity("Hand", &unit);
      hand.transform().SetLocalPosition(Vec3(0, 1, 0));
      auto& weapon = unit.AddComponent<ProjectileWeapon>();
      weapon.range = 8;
      weapon.attackInterval = 0.5f;
      weapon.projectileTemplate = &rock;
      weapon.projectilePoint = &hand;
      weapon.throwSpeed = 12;
      weapon.targetYOffset = 0.5f;
      weapon.dontUseShootAnim = true;
    }
    auto& topUp = w.CreateEntity("Spawner").AddComponent<LaneTopUp>();
    topUp.enemy = &enemy;
    topUp.alive = 200;
    topUp.random = &engine.random();
    for (float offset : {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f}) {
      auto& lane = topUp.lanes.emplace_back();
      for (const Vec3& at : LanePoints(offset)) {
        Entity& p = w.CreateEntity("Waypoint");
        p.transform().SetPosition(at);
        lane.emplace_back(&p);
      }
    }
    // The lane pre-filled: each enemy at a random point of the first 95 %, walking the rest.
    Random& random = engine.random();
    std::vector<Ref<Entity>> rest;
    for (int i = 0; i < 200; ++i) {
      const auto& lane = topUp.lanes[topUp.nextLane++ % topUp.lanes.size()];
      // Up to 110.2 units along the lane, so nobody starts right at its end.
      const float along = random.Range(0.0f, 0.95f * 116.0f);
      Vec3 at;
      const size_t next = bench::PointAlong(lane, along, at);
      Entity& e = ObjectPoolManager::SpawnObject(enemy, at, kIdentityRotation);
      e.GetComponent<NavMeshAgent>()->speed = 3.0f * random.Range(0.85f, 1.15f);
      // Only the waypoints still ahead are kept, so the enemy does not walk back to the start:
      // with next at 10 of 36, 26 remain.
      rest.assign(lane.begin() + std::ptrdiff_t(next), lane.end());
      e.GetComponent<EnemyMovement>()->MoveToDestination(rest);
    }
    // Each frame of 1/60 s now advances the game by 1/30 s, so 1800 frames make 60 game seconds.
    TimeScaleSeam::Set(engine.time(), 2.0f);
    int frame = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
      engine.RunFrame(1.0 / 60.0);
      if (++frame % kSampleEvery == 0) samples.Take("lane", frame, w);
    }
    // Wall time over the whole loop, so the cost of taking the samples is included.
    state.counters["us_per_frame"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / double(frame);
    // Gold serves as the kill count, which rests on the income value of 1 set above and on a store
    // that starts empty.
    state.counters["kills"] = engine.store().GetInt("Gold", 0);
  }
  // The engine has ended with the block above, so its data folder is no longer in use. The samples
  // are copies and outlive it.
  std::filesystem::remove_all(dir);
  samples.Finish(state);
}
// The fixed count matters: left to itself the library picks one from the timing, and two runs
// would cover different frames.
BENCHMARK(BM_LanePositions)->Iterations(30 * 60)->Unit(benchmark::kMillisecond);  // 60 game-s at scale 2

void BM_LevelPositions(benchmark::State& state) {
  Samples samples;
  {
    bench::ThrowAwaySession run(bench::SeedLateLevel);
    // When the level is not reached, this leaves before Finish, so nothing is written or compared.
    if (!bench::ReachLevel(state, run.session(), bench::kBusiestLevel, 240)) return;
    World& world = run.session().engine().world();
    int frame = 0;
    for (auto _ : state) {
      run.session().RunFrame();
      if (++frame % kSampleEvery == 0) samples.Take("level", frame, world);
    }
  }
  samples.Finish(state);
}
BENCHMARK(BM_LevelPositions)->Iterations(60 * 60)->Unit(benchmark::kMillisecond);  // 60 game-s at scale 1

}  // namespace
}  // namespace mf

MF_BENCHMARK_MAIN()
