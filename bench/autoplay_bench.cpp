// The autoplayer winning Level001, and then all ten levels in one run, from a fresh store,
// headless, in 1/60 s frames: the whole game's frame (interface, routines, units, battle,
// physics, navigation, store) as a player drives it. `game_s_per_s` is game seconds played per
// wall second (the goal is 1000 or more); `wall_s` is one run's wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "bench/BenchMain.h"
#include "app/Autoplayer.h"
#include "app/Session.h"

namespace {

namespace fs = std::filesystem;

void Autoplay(benchmark::State& state, int levels) {
  double game = 0, wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    char tmpl[] = "/tmp/mf-bench-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    mf::SessionOptions options;
    options.dataDir = dir / "data";
    options.assetsDir = MF_SOURCE_DIR "/assets";
    options.seed = 7;
    options.echoLog = false;
    {
      mf::Session session(options);
      if (!session.Start()) state.SkipWithError("the boot scene does not load");
      mf::AutoplayOptions play;
      play.levels = levels;
      play.maxGameSecondsPerLevel = 1800;
      mf::Autoplayer player(session, play);
      std::ostringstream out;
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      const bool won = player.Run(out);
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.PauseTiming();
      if (!won || int(player.levels().size()) != levels) state.SkipWithError("a level was not won");
      for (const mf::AutoplayLevel& l : player.levels()) game += l.gameSeconds;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.ResumeTiming();
  }
  state.counters["game_s_per_s"] = wall > 0 ? game / wall : 0;
  state.counters["wall_s"] = wall / double(state.iterations());
}

void BM_AutoplayLevel001(benchmark::State& state) { Autoplay(state, 1); }
BENCHMARK(BM_AutoplayLevel001)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_AutoplayTenLevels(benchmark::State& state) { Autoplay(state, 10); }
BENCHMARK(BM_AutoplayTenLevels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
MF_BENCHMARK_MAIN()
