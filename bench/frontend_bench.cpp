// Drawing through the window front end: 300 mesh renderers and a full interface at
// 540 × 960. Needs a display: `make bench` (scripts/run-benchmarks.sh) runs it under Xvfb with
// Mesa's software renderer when there is none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/Session.h"
#include "app/play/WindowFrontEnd.h"
#include "app/window/Window.h"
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
  char tmpl[] = "/tmp/mf-fe-bench-XXXXXX";
  SessionOptions o;
  o.dataDir = mkdtemp(tmpl);
  o.echoLog = false;
  Session session(o);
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

}  // namespace

BENCHMARK_MAIN();
