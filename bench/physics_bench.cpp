// One physics step of a busy battle: 300 trigger spheres with bodies (projectiles and
// enemies) moved each frame, the trigger contacts of the new poses, and 12 weapons' range
// queries. Goal: at most 150 us per step on one core in a release build, and no heap
// allocation in a steady step (allocs_per_frame 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kColliders = 300;
constexpr float kField = 54.0f;       // world units: side of the square they move in
constexpr float kRadius = 0.5f;       // world units
constexpr float kStep = 0.02f;        // seconds of scaled time per physics step
constexpr int kWeapons = 12;
constexpr float kWeaponRange = 6.0f;  // world units
constexpr int kWarmUpSteps = 500;     // untimed, so the benchmark sees the steady battle

struct Mover {
  mf::ColliderId id;
  mf::Vec3 position;
  mf::Vec3 velocity;  // world units per second
};

void BM_PhysicsStep(benchmark::State& state) {
  mf::CollisionWorld world;
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> place(0.0f, kField);
  std::uniform_real_distribution<float> speed(-6.0f, 6.0f);
  std::vector<Mover> movers;
  for (int i = 0; i < kColliders; ++i) {
    mf::ColliderDesc d;
    d.shape = mf::ColliderShape::Sphere(kRadius);
    d.position = {place(rng), 0.5f, place(rng)};
    d.isTrigger = true;
    d.entity = uint64_t(i + 1);
    d.body = uint64_t(i + 1);
    movers.push_back({world.CreateCollider(d), d.position, {speed(rng), 0, speed(rng)}});
  }
  std::vector<mf::Vec3> weapons;
  const int weaponCount = int(state.range(0));
  for (int i = 0; i < weaponCount; ++i) weapons.push_back({place(rng), 0.5f, place(rng)});

  std::vector<mf::ContactEvent> events;
  std::vector<mf::ColliderId> found;
  size_t touching = 0, inRange = 0, eventCount = 0;
  auto step = [&] {
    for (Mover& m : movers) {
      m.position += m.velocity * kStep;
      for (int axis : {0, 2}) {  // bounce off the field's edges
        if (m.position[axis] < 0 || m.position[axis] > kField) m.velocity[axis] = -m.velocity[axis];
      }
      world.SetPose(m.id, m.position, mf::kIdentityRotation, mf::Vec3(1));
    }
    world.UpdateContacts(events);
    for (const mf::Vec3& w : weapons) {
      world.OverlapSphere(w, kWeaponRange, mf::kAllLayers, found);
      inRange += found.size();
    }
    touching += world.TouchingCount();
    eventCount += events.size();
  };
  for (int i = 0; i < kWarmUpSteps; ++i) step();  // the pools and lists reach their working size
  touching = inRange = eventCount = 0;
  size_t steps = 0;
  mf::bench::AllocationScope allocations;
  for (auto _ : state) {
    step();
    ++steps;
  }
  mf::bench::ReportAllocations(state, allocations);
  state.counters["pairs"] = double(touching) / double(steps);
  state.counters["events"] = double(eventCount) / double(steps);
  if (weaponCount > 0) state.counters["inRange"] = double(inRange) / double(steps * weaponCount);
}
// The full step with 12 weapons, and the contacts alone for comparison.
BENCHMARK(BM_PhysicsStep)->Arg(kWeapons)->Arg(0)->ArgName("weapons")->Unit(benchmark::kMicrosecond);

// The same battle through the components: entities with a SphereCollider and a Rigidbody
// moved by their velocity in the engine's physics step, bounced off the field's edges in a
// FixedUpdate, and 12 weapons asking Physics::OverlapSphere in their Update (into a list each
// keeps). One frame of 0.02 s runs exactly one physics step. Goal: at most 150 us per frame
// and no heap allocation in a steady frame.
class Field : public mf::Component {
 public:
  std::vector<mf::Rigidbody*> bodies;
  void FixedUpdate() override {
    for (mf::Rigidbody* b : bodies) {
      const mf::Vec3 p = b->transform().position();
      for (int axis : {0, 2})
        if ((p[axis] < 0 && b->velocity[axis] < 0) || (p[axis] > kField && b->velocity[axis] > 0))
          b->velocity[axis] = -b->velocity[axis];
    }
  }
};

class RangeCheck : public mf::Component {
 public:
  size_t found = 0;
  std::vector<mf::Collider*> inRange;  // kept from frame to frame, sized for a crowd at once
  void Awake() override { inRange.reserve(kColliders); }
  void Update() override { found += mf::Physics::OverlapSphere(transform().position(), kWeaponRange, inRange); }
};

class Counter : public mf::Component {
 public:
  static inline size_t contacts = 0;
  void OnTriggerEnter(mf::Collider&) override { ++contacts; }
};

void BM_PhysicsFrameComponents(benchmark::State& state) {
  char tmpl[] = "/tmp/mf-physics-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  {
    mf::EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.assetsDir = dir / "assets";
    cfg.seed = 1;
    mf::Engine engine(cfg);
    mf::World& world = engine.world();
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> place(0.0f, kField);
    std::uniform_real_distribution<float> speed(-6.0f, 6.0f);
    auto& field = world.CreateEntity("Field").AddComponent<Field>();
    for (int i = 0; i < kColliders; ++i) {
      mf::Entity& e = world.CreateEntity("Mover");
      e.transform().SetPosition({place(rng), 0.5f, place(rng)});
      auto& body = e.AddComponent<mf::Rigidbody>();
      body.useGravity = false;
      body.velocity = {speed(rng), 0, speed(rng)};
      auto& ball = e.AddComponent<mf::SphereCollider>();
      ball.radius = kRadius;
      ball.isTrigger = true;
      e.AddComponent<Counter>();
      field.bodies.push_back(&body);
    }
    std::vector<RangeCheck*> weapons;
    for (int i = 0; i < kWeapons; ++i) {
      mf::Entity& w = world.CreateEntity("Weapon");
      w.transform().SetPosition({place(rng), 0.5f, place(rng)});
      weapons.push_back(&w.AddComponent<RangeCheck>());
    }
    engine.RunFrame(0.02);  // first frame: every Start
    for (int i = 0; i < kWarmUpSteps; ++i) engine.RunFrame(0.02);
    Counter::contacts = 0;
    for (RangeCheck* w : weapons) w->found = 0;
    size_t frames = 0;
    {
      mf::bench::AllocationScope allocations;
      for (auto _ : state) {
        engine.RunFrame(0.02);
        ++frames;
      }
      mf::bench::ReportAllocations(state, allocations);
    }
    size_t found = 0;
    for (RangeCheck* w : weapons) found += w->found;
    state.counters["begins"] = double(Counter::contacts) / double(frames);
    state.counters["inRange"] = double(found) / double(frames * kWeapons);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PhysicsFrameComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

MF_BENCHMARK_MAIN()
