// Navigation costs on a level-sized map: building the mesh at scene load, and one frame of a
// 200-agent crowd (goal: at most 300 µs per frame in release).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "bench/BenchMain.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationSystem.h"

namespace mf {
namespace {

// A 60 × 60 map with a few obstacles, as a level has.
NavGeometry LevelMap() {
  NavGeometry g;
  g.AddGround(Vec3(0), 60, 60);
  g.AddObstacleBox(Vec3(0, 1, 0), Vec3(4, 1, 4));
  g.AddObstacleBox(Vec3(-15, 1, 12), Vec3(3, 1, 1.5f), EulerDegrees(Vec3(0, 30, 0)));
  g.AddObstacleBox(Vec3(16, 1, -10), Vec3(2, 1, 5));
  g.AddObstacleBox(Vec3(12, 1, 18), Vec3(2.5f, 1, 2.5f), EulerDegrees(Vec3(0, 45, 0)));
  g.AddObstacleBox(Vec3(-18, 1, -16), Vec3(5, 1, 1));
  return g;
}

Vec3 RandomPoint(std::mt19937& rng) {
  std::uniform_real_distribution<float> d(-27.0f, 27.0f);
  const float x = d(rng);
  return Vec3(x, 0, d(rng));
}

void BM_BuildLevelMesh(benchmark::State& state) {
  const NavGeometry map = LevelMap();
  Log log;
  for (auto _ : state) {
    NavMesh mesh;
    if (!mesh.Build(map, {}, log)) state.SkipWithError("build failed");
    benchmark::DoNotOptimize(mesh.PolygonCount());
  }
}
BENCHMARK(BM_BuildLevelMesh)->Unit(benchmark::kMillisecond);

// `agents` crowd walkers on the level map, sent to a new random point whenever they arrive.
void RunCrowd(benchmark::State& state, int agents, bool avoidOthers) {
  Log log;
  NavMesh mesh;
  if (!mesh.Build(LevelMap(), {}, log)) return state.SkipWithError("build failed");
  NavCrowd crowd;
  if (!crowd.Create(mesh, {}, log)) return state.SkipWithError("crowd failed");
  std::mt19937 rng(7);
  std::vector<int> ids;
  for (int i = 0; i < agents; ++i) {
    const int id = crowd.AddAgent(RandomPoint(rng), NavAgentParams{.radius = 0.4f, .stoppingDistance = 0.5f,
                                                                   .avoidOthers = avoidOthers});
    crowd.SetDestination(id, RandomPoint(rng));
    ids.push_back(id);
  }
  for (int f = 0; f < 120; ++f) crowd.Update(1.0f / 60.0f);  // paths found, everyone walking
  for (auto _ : state) {
    crowd.Update(1.0f / 60.0f);
    for (int id : ids) {
      if (crowd.IsStopped(id)) crowd.SetDestination(id, RandomPoint(rng));
    }
  }
  state.counters["agents"] = agents;
}

void BM_CrowdFrame(benchmark::State& state) { RunCrowd(state, int(state.range(0)), true); }
// A fixed frame count keeps the walked scenario, and so the work, the same run to run.
BENCHMARK(BM_CrowdFrame)->Arg(200)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_CrowdFrameNoAvoidance(benchmark::State& state) { RunCrowd(state, 200, false); }
BENCHMARK(BM_CrowdFrameNoAvoidance)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The same 200 walkers as entities with a NavMeshAgent, through the engine's frame: the
// navigation step, the entity writes, and a component that sends arrived agents on again.
class Wanderer : public Component {
 public:
  std::mt19937* rng = nullptr;
  NavMeshAgent* agent = nullptr;
  void Update() override {
    if (agent->isStopped()) agent->SetDestination(RandomPoint(*rng));
  }
};

void AddBox(World& world, Vec3 at, Vec3 half, float yawDegrees = 0) {
  Entity& e = world.CreateEntity("Obstacle");
  e.transform().SetPosition(at);
  e.transform().SetRotation(EulerDegrees(Vec3(0, yawDegrees, 0)));
  e.AddComponent<NavObstacle>().size = half * 2.0f;
}

void BM_AgentFrameComponents(benchmark::State& state) {
  char tmpl[] = "/tmp/mf-nav-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  {
    EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.assetsDir = dir / "assets";
    cfg.seed = 1;
    Engine engine(cfg);
    World& world = engine.world();
    world.CreateEntity("Ground").AddComponent<NavWalkable>().size = Vec3(60, 0, 60);
    AddBox(world, Vec3(0, 1, 0), Vec3(4, 1, 4));  // the same map as LevelMap
    AddBox(world, Vec3(-15, 1, 12), Vec3(3, 1, 1.5f), 30);
    AddBox(world, Vec3(16, 1, -10), Vec3(2, 1, 5));
    AddBox(world, Vec3(12, 1, 18), Vec3(2.5f, 1, 2.5f), 45);
    AddBox(world, Vec3(-18, 1, -16), Vec3(5, 1, 1));
    if (!engine.Find<NavigationSystem>()->Rebuild()) return state.SkipWithError("build failed");
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
      Entity& e = world.CreateEntity("Enemy");
      e.transform().SetPosition(RandomPoint(rng));
      auto& agent = e.AddComponent<NavMeshAgent>();
      agent.radius = 0.4f;
      agent.stoppingDistance = 0.5f;
      agent.SetDestination(RandomPoint(rng));
      auto& w = e.AddComponent<Wanderer>();
      w.rng = &rng;
      w.agent = &agent;
    }
    for (int f = 0; f < 120; ++f) engine.RunFrame(1.0 / 60.0);
    for (auto _ : state) engine.RunFrame(1.0 / 60.0);
    state.counters["agents"] = engine.Find<NavigationSystem>()->CrowdAgentCount();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AgentFrameComponents)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mf

MF_BENCHMARK_MAIN()
