// Frame overhead of the engine core: per-frame steps, idle routines, and a frame of busy
// routines (goal: no heap allocation in a steady frame, allocs_per_frame 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/BenchMain.h"
#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"

namespace {

struct Ticker : mf::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

struct Sleeper : mf::Component {
  mf::Routine SleepCo() { co_await mf::WaitForSeconds(1e9); }
};

struct Idle : mf::Component {};

std::unique_ptr<mf::Engine> MakeEngine() {
  char tmpl[] = "/tmp/mf-bench-XXXXXX";
  mf::EngineConfig cfg;
  cfg.dataDir = mkdtemp(tmpl);
  cfg.assetsDir = cfg.dataDir / "assets";
  cfg.seed = 1;
  return std::make_unique<mf::Engine>(cfg);
}

// One frame with N components that have a per-frame step; time per dispatched call.
void BM_UpdateDispatch(benchmark::State& state) {
  auto engine = MakeEngine();
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) engine->world().CreateEntity("t").AddComponent<Ticker>();
  engine->world().RunFrame(1.0 / 60);
  for (auto _ : state) engine->world().RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_call"] =
      benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same frame with N components that have no per-frame step: the baseline to subtract.
void BM_IdleComponents(benchmark::State& state) {
  auto engine = MakeEngine();
  for (int i = 0; i < state.range(0); ++i) engine->world().CreateEntity("i").AddComponent<Idle>();
  engine->world().RunFrame(1.0 / 60);
  for (auto _ : state) engine->world().RunFrame(1.0 / 60);
}
BENCHMARK(BM_IdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Lookups by type on a unit-like entity of eight components: the last one by its own type,
// a base type found on its registered derived type, and a type that is not there.
struct Part : mf::Component {};
struct Part1 : Part {};
struct Part2 : Part {};
struct Part3 : Part {};
struct Part4 : Part {};
struct Part5 : Part {};
struct Part6 : Part {};
struct Part7 : Part {};
struct Gear : mf::Component {};
struct Wheel : Gear {};
struct Missing : mf::Component {};

void BM_GetComponent(benchmark::State& state) {
  auto engine = MakeEngine();
  mf::Entity& e = engine->world().CreateEntity("unit");
  e.AddComponent<Part1>();
  e.AddComponent<Part2>();
  e.AddComponent<Part3>();
  e.AddComponent<Part4>();
  e.AddComponent<Part5>();
  e.AddComponent<Part6>();
  e.AddComponent<Part7>();
  e.AddComponent<Wheel>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(e.GetComponent<Wheel>());
    benchmark::DoNotOptimize(e.GetComponent<Gear>());
    benchmark::DoNotOptimize(e.GetComponent<Missing>());
  }
  state.counters["ns_per_lookup"] =
      benchmark::Counter(double(state.iterations()) * 3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetComponent);

// Switches a child on and off and a component off and on every frame, as panels and pooled
// shots do, among N per-frame components: a steady frame allocates nothing in the world.
struct Switcher : mf::Component {
  mf::Entity* child = nullptr;
  mf::Component* other = nullptr;
  void Update() override {
    child->SetActive(!child->activeSelf());
    other->SetEnabled(!other->enabled());
  }
};

void BM_SteadyFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  mf::World& world = engine->world();
  for (int i = 0; i < state.range(0); ++i) world.CreateEntity("t").AddComponent<Ticker>();
  mf::Entity& panel = world.CreateEntity("panel");
  auto& s = panel.AddComponent<Switcher>();
  s.child = &world.CreateEntity("content", &panel);
  world.CreateEntity("label", s.child).AddComponent<Ticker>();
  s.other = &panel.AddComponent<Ticker>();
  for (int i = 0; i < 60; ++i) world.RunFrame(1.0 / 60);  // every list at its working size
  mf::bench::AllocationScope allocations;
  for (auto _ : state) world.RunFrame(1.0 / 60);
  mf::bench::ReportAllocations(state, allocations);
}
BENCHMARK(BM_SteadyFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A frame while N routines wait on seconds, none due: should not grow with N.
void BM_WaitingRoutines(benchmark::State& state) {
  auto engine = MakeEngine();
  auto& e = engine->world().CreateEntity("s");
  auto& s = e.AddComponent<Sleeper>();
  for (int i = 0; i < state.range(0); ++i) s.StartRoutine("SleepCo", s.SleepCo());
  engine->world().RunFrame(1.0 / 60);
  for (auto _ : state) engine->world().RunFrame(1.0 / 60);
}
BENCHMARK(BM_WaitingRoutines)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Routines as a battle keeps them busy: tickers waiting for the next frame, timers of a
// tenth of a second, end-of-frame waits, a routine waiting on another, and a short-lived
// routine started every frame (a projectile's lifetime) that ends a few frames later.
struct Busy : mf::Component {
  int work = 0;
  mf::Routine TickCo() {
    for (;;) {
      ++work;
      co_await mf::WaitForNextFrame();
    }
  }
  mf::Routine TimerCo() {
    for (;;) {
      ++work;
      co_await mf::WaitForSeconds(0.1);
    }
  }
  mf::Routine EndOfFrameCo() {
    for (;;) {
      ++work;
      co_await mf::WaitForEndOfFrame();
    }
  }
  mf::Routine LifeTimeCo() {
    co_await mf::WaitForSeconds(0.05);
    ++work;
  }
  mf::Routine WatchCo() {
    for (;;) {
      co_await StartRoutine("LifeTimeCo", LifeTimeCo());
      ++work;
    }
  }
  void Update() override { StartRoutine("LifeTimeCo", LifeTimeCo()); }
};

void BM_BusyRoutinesFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& b = engine->world().CreateEntity("b").AddComponent<Busy>();
    b.StartRoutine("TickCo", b.TickCo());
    b.StartRoutine("TimerCo", b.TimerCo());
    b.StartRoutine("EndOfFrameCo", b.EndOfFrameCo());
    b.StartRoutine("WatchCo", b.WatchCo());
  }
  for (int i = 0; i < 60; ++i) engine->world().RunFrame(1.0 / 60);  // every list at its working size
  const auto start = std::chrono::steady_clock::now();
  mf::bench::AllocationScope allocations;
  for (auto _ : state) engine->world().RunFrame(1.0 / 60);
  mf::bench::ReportAllocations(state, allocations);
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  state.counters["us_per_frame"] = spent.count() / double(state.iterations());
  state.counters["routines"] = double(engine->world().routines().RunningCount());
}
BENCHMARK(BM_BusyRoutinesFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

MF_TYPE(Part, mf::Component) {}
MF_TYPE(Part1, Part) {}
MF_TYPE(Part2, Part) {}
MF_TYPE(Part3, Part) {}
MF_TYPE(Part4, Part) {}
MF_TYPE(Part5, Part) {}
MF_TYPE(Part6, Part) {}
MF_TYPE(Part7, Part) {}
MF_TYPE(Gear, mf::Component) {}
MF_TYPE(Wheel, Gear) {}
MF_TYPE(Missing, mf::Component) {}

MF_BENCHMARK_MAIN()
