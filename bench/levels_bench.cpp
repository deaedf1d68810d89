// Loading the designer levels: a whole level change (the old scene goes, the file is checked
// by a dry run, built, woken; navigation and the store follow), the designer-data part of it
// alone, and `check` over every asset.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "bench/BenchMain.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"

namespace {

// A throw-away data folder for the engines of one benchmark.
class DataDir {
 public:
  DataDir() {
    char tmpl[] = "/tmp/mf-bench-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~DataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::unique_ptr<mf::Engine> MakeEngine() const {
    mf::EngineConfig cfg;
    cfg.dataDir = path_;
    cfg.assetsDir = MF_SOURCE_DIR "/assets";
    cfg.seed = 1;
    return std::make_unique<mf::Engine>(cfg);
  }

 private:
  std::filesystem::path path_;
};

// Level001 replacing itself: the first load (templates read from disk) is outside the loop.
void BM_LoadLevel(benchmark::State& state) {
  DataDir dir;
  auto engine = dir.MakeEngine();
  if (!engine->world().LoadSceneNow("Level001")) state.SkipWithError("Level001 does not load");
  for (auto _ : state) benchmark::DoNotOptimize(engine->world().LoadSceneNow("Level001"));
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMicrosecond);

// The designer-data part alone: Level001 read, built inert from the cached templates and
// dropped (the check every load does first).
void BM_ReadLevel(benchmark::State& state) {
  DataDir dir;
  auto engine = dir.MakeEngine();
  auto& db = *engine->Find<mf::AssetDatabase>();
  if (!db.CheckSceneLoads("Level001")) state.SkipWithError("Level001 does not load");
  for (auto _ : state) benchmark::DoNotOptimize(db.CheckSceneLoads("Level001"));
}
BENCHMARK(BM_ReadLevel)->Unit(benchmark::kMicrosecond);

// `check` of every scene, template and config asset on a fresh engine.
void BM_CheckAll(benchmark::State& state) {
  DataDir dir;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = dir.MakeEngine();
    state.ResumeTiming();
    benchmark::DoNotOptimize(engine->Find<mf::AssetDatabase>()->CheckAll());
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CheckAll)->Unit(benchmark::kMicrosecond);

}  // namespace
MF_BENCHMARK_MAIN()
