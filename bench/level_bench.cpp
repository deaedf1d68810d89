// One headless frame of an idle Level001, reached from the boot scene as a player would:
// the whole engine frame with the level's managers and interface and no input. Goal: no
// heap allocation in a steady frame (allocs_per_frame 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/Session.h"
#include "bench/AllocationCounter.h"
#include "platform/core/World.h"
#include "platform/ui/UISystem.h"

namespace {

constexpr int kWarmUpFrames = 240;  // boot, the level load and every first-frame step

void BM_IdleLevelFrame(benchmark::State& state) {
  char tmpl[] = "/tmp/mf-level-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  {
    mf::SessionOptions o;
    o.dataDir = dir;
    o.seed = 1;
    o.echoLog = false;
    mf::Session session(o);
    if (!session.Start()) {
      state.SkipWithError("the boot scene did not load");
      return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) session.RunFrame();
    if (session.engine().world().sceneName() != "Level001") {
      state.SkipWithError("the boot scene did not reach Level001");
      return;
    }
    mf::UISystem* ui = session.engine().Find<mf::UISystem>();
    const uint64_t passesBefore = ui->layoutPasses();
    const auto start = std::chrono::steady_clock::now();
    {
      mf::bench::AllocationScope allocations;
      for (auto _ : state) session.RunFrame();
      mf::bench::ReportAllocations(state, allocations);
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["us_per_frame"] = spent.count() / double(state.iterations());
    state.counters["layouts_per_frame"] = double(ui->layoutPasses() - passesBefore) / double(state.iterations());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IdleLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
