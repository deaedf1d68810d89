// Drawing through the window front end at 540 × 960: 300 mesh renderers and a full interface,
// and the heaviest level at its busiest. Needs a display: `make bench` (scripts/run-benchmarks.sh) runs it under Xvfb with
// Mesa's software renderer when there is none.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchMain.h"
#include "app/Session.h"
#include "app/play/WindowFrontEnd.h"
#include "app/window/Renderer.h"
#include "app/window/Window.h"
#include "bench/LateLevel.h"
#include "platform/core/World.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace mf;

void BuildScene(World& w) {
  Entity& cam = w.CreateEntity("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition(Vec3(0, 14, -16));
  cam.transform().LookAt(Vec3(0, 0, 2));
  cam.AddComponent<Camera>();
  for (int i = 0; i < 300; ++i) {
    Entity& e = w.CreateEntity("Mesh");
    e.transform().SetPosition(Vec3(float(i % 15) - 7.0f, 0.6f, float(i / 15) - 8.0f));
    auto& m = e.AddComponent<MeshRenderer>();
    m.shape = static_cast<MeshShape>(i % 4);
    m.size = Vec3(0.5f);
    m.color = {0.2f + 0.04f * float(i % 20), 0.4f, 0.9f - 0.04f * float(i % 20), 1};
  }
  Entity& canvas = w.CreateEntity("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<CanvasScaler>();
  for (int i = 0; i < 70; ++i) {
    Entity& e = w.CreateEntity("Item", &canvas);
    auto& rt = e.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0, 0);
    rt.anchoredPosition = Vec2(float(80 + (i % 8) * 130), float(100 + (i / 8) * 190));
    rt.sizeDelta = Vec2(120, 120);
    if (i < 40) {
      auto& img = e.AddComponent<Image>();
      img.fillMethod = static_cast<FillMethod>(i % 4);
      img.SetFillAmount(float(i % 10) / 10.0f);
    } else {
      e.AddComponent<Text>().text = "Upgrade " + std::to_string(i);
    }
  }
}

void BM_FrontEndFrame(benchmark::State& state) {
  if (gfx::Window::NoDisplayReason()) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  bench::ThrowAwaySession run;
  Session& session = run.session();
  WindowFrontEnd front(session);
  std::string error;
  if (!front.Open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  BuildScene(session.engine().world());
  front.Frame(1.0 / 60);
  for (auto _ : state) front.Frame(1.0 / 60);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrontEndFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The busiest board in an open window front end, played on to its warm-up; when there is no
// display or the level is not reached, the benchmark is skipped with the reason.
class BusyFront {
 public:
  explicit BusyFront(benchmark::State& state) {
    if (gfx::Window::NoDisplayReason()) {
      state.SkipWithError("needs a display (run under xvfb-run)");
      return;
    }
    run_.emplace(bench::SeedLateLevel);
    front_.emplace(run_->session());
    std::string error;
    if (!front_->Open(error, false)) {
      state.SkipWithError(error.c_str());
      return;
    }
    ready_ = bench::ReachLevel(state, run_->session(), bench::kBusiestLevel, bench::kBusyWarmUpFrames);
  }
  [[nodiscard]] bool ready() const { return ready_; }
  Session& session() { return run_->session(); }
  WindowFrontEnd& front() { return *front_; }

 private:
  std::optional<bench::ThrowAwaySession> run_;
  std::optional<WindowFrontEnd> front_;  // made after the session, gone before it
  bool ready_ = false;
};

// The busiest level through the window: the store seeded as a long play leaves it, the level
// played headless until the path fills and the pools settle (the front end still collects
// every frame), a few drawn frames so the text and icon textures exist, then drawn frames
// timed one by one. Its CPU time is the whole program's, the software renderer's threads
// included. With MF_BENCH_SCREENSHOT set to a PNG path, the last timed frame is
// saved there, to see what was measured.
constexpr int kDrawnWarmUpFrames = 60;
constexpr int kDrawnFrames = 600;  // ten game seconds

void BM_FrontEndBusyLevel(benchmark::State& state) {
  BusyFront busy(state);
  if (!busy.ready()) return;
  Session& session = busy.session();
  WindowFrontEnd& front = busy.front();
  for (int i = 0; i < kDrawnWarmUpFrames; ++i) front.Frame(1.0 / 60);
  std::vector<double> frames;
  frames.reserve(size_t(kDrawnFrames));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    front.Frame(1.0 / 60);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (const char* shot = std::getenv("MF_BENCH_SCREENSHOT"))
    if (const std::string failed = front.Screenshot(shot); !failed.empty()) state.SkipWithError(failed.c_str());
  state.counters["fps"] = benchmark::Counter(double(frames.size()), benchmark::Counter::kIsRate);
  const gfx::RenderStats drawn = front.renderer()->Stats();
  state.counters["draw_calls"] = double(drawn.drawCalls);
  state.counters["triangles"] = double(drawn.triangles);
  bench::ReportBusyLevel(state, session.engine().world(), std::move(frames), "ms");
}
BENCHMARK(BM_FrontEndBusyLevel)->Iterations(kDrawnFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same board through the window front end without drawing: what a driver frame of the
// browser page does (the engine frame and the draw list collected), to set beside its
// headless figure.
void BM_FrontEndBusyLevelUndrawn(benchmark::State& state) {
  BusyFront busy(state);
  if (!busy.ready()) return;
  Session& session = busy.session();
  WindowFrontEnd& front = busy.front();
  std::vector<double> frames;
  frames.reserve(size_t(kDrawnFrames));
  {
    // The whole frame's, the game's own included; the draw list's alone are BM_FrontEndBusyCollect's.
    const bench::AllocationScope allocations;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      front.Frame(1.0 / 60, false);
      frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    bench::ReportAllocations(state, allocations);
  }
  bench::ReportBusyLevel(state, session.engine().world(), std::move(frames), "us");
}
BENCHMARK(BM_FrontEndBusyLevelUndrawn)->Iterations(kDrawnFrames)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The draw list of the busy board alone, collected again and again from one engine frame: its
// cost without the game's, and its allocations (none once the storage is there).
void BM_FrontEndBusyCollect(benchmark::State& state) {
  BusyFront busy(state);
  if (!busy.ready()) return;
  WindowFrontEnd& front = busy.front();
  front.Frame(1.0 / 60, false);
  const bench::AllocationScope allocations;
  for (auto _ : state) front.Render();
  bench::ReportAllocations(state, allocations);
}
BENCHMARK(BM_FrontEndBusyCollect)->Unit(benchmark::kMicrosecond);

}  // namespace

MF_BENCHMARK_MAIN()
