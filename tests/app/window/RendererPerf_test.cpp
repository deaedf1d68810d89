// A measuring tool, not a test: run with --gtest_also_run_disabled_tests
// --gtest_filter=RendererPerf.* under Xvfb (Release build) to print frames per second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/app/window/GlTestWindow.h"

namespace mf::gfx {
namespace {

// Adds nothing to the fixture; it gives the suite the name that the filter selects.
class RendererPerf : public test::GlTest {};

// Builds the same load for every frame number: only the bobbing heights, the image fill amounts
// and three counter texts depend on it, so frame times stay comparable.
RenderFrame BusyFrame(int frame) {
  RenderFrame f;
  f.camera.view = glm::lookAtLH(Vec3(0, 14, -16), Vec3(0, 0, 2), Vec3(0, 1, 0));
  f.camera.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 540.0f / 960.0f, 0.1f, 200.0f);
  MeshDraw ground;
  ground.shape = MeshShape::Plane;
  ground.world = glm::scale(Mat4(1), Vec3(3));
  ground.color = {0.3f, 0.6f, 0.3f, 1};
  f.meshes.push_back(ground);
  // The ground is already in the list, so the loop adds 299 meshes to reach 300.
  for (int i = 0; f.meshes.size() < 300; ++i) {
    MeshDraw m;
    m.shape = static_cast<MeshShape>(i % 4);
    // Lays the meshes out in rows of 15: i = 16 lands at x = -6, z = -7.
    const float x = float(i % 15) - 7.0f, z = float(i / 15) - 8.0f;
    m.world = glm::scale(glm::translate(Mat4(1), Vec3(x, 0.6f + 0.2f * std::sin(frame * 0.1f + i), z)), Vec3(0.5f));
    m.color = {0.2f + 0.04f * (i % 20), 0.4f, 0.9f - 0.04f * (i % 20), 1};
    m.castShadow = true;
    // Every tenth mesh gets an outline, 30 in all, since i runs from 0 to 298.
    m.outline.enabled = i % 10 == 0;
    m.outline.color = {1, 1, 0, 1};
    f.meshes.push_back(m);
  }
  for (int t = 0; t < 10; ++t) {
    TrailDraw trail;
    for (int p = 0; p < 16; ++p) trail.points.push_back(Vec3(-6.0f + t, 1.5f, -4.0f + p * 0.3f));
    f.trails.push_back(trail);
  }
  UiLayer hud, panel;
  for (int i = 0; i < 40; ++i) {
    UiImage img;
    img.rect = {float(10 + (i % 8) * 65), float(10 + (i / 8) * 70), 60, 60};
    img.color = {0.9f, 0.9f, 0.9f, 0.9f};
    img.fillMethod = static_cast<FillMethod>(i % 4);
    // Sweeps from 0 to 0.99 and starts again, with each image one step ahead of the one before.
    img.fillAmount = float((frame + i) % 100) / 100.0f;
    (i < 20 ? hud : panel).items.push_back(img);
  }
  for (int i = 0; i < 30; ++i) {
    UiText text;
    text.rect = {float(10 + (i % 5) * 105), float(400 + (i / 5) * 80), 100, 60};
    // A few counters change every frame; the labels stay the same.
    text.text = i < 3 ? std::to_string(frame * 37 + i) : "Upgrade " + std::to_string(i);
    text.fontSize = 24;
    text.color = {0.1f, 0.1f, 0.1f, 1};
    (i < 15 ? hud : panel).items.push_back(text);
  }
  f.uiLayers = {hud, panel};
  return f;
}

TEST_F(RendererPerf, DISABLED_Draw300MeshesAndAFullUi) {
  constexpr int kFrames = 300;
  renderer_->Draw(BusyFrame(0), kWidth, kHeight);  // warm the caches and the driver
  window_->SwapBuffers();
  const auto start = std::chrono::steady_clock::now();
  // Building the frame, pumping events and swapping are all inside the timed span, so the result
  // is the cost of the whole loop and not of Draw alone. If the swap waits for the display, that
  // wait counts too.
  for (int i = 1; i <= kFrames; ++i) {
    InputState in;
    window_->PumpEvents(in);
    renderer_->Draw(BusyFrame(i), kWidth, kHeight);
    window_->SwapBuffers();
  }
  // With 300 frames in 2 seconds this prints 150.0 fps and 6.67 ms per frame.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d frames of 300 meshes, 40 images, 30 texts at %dx%d: %.1f fps (%.2f ms/frame, %d draw calls)\n",
              kFrames, kWidth, kHeight, kFrames / seconds, 1000.0 * seconds / kFrames,
              renderer_->Stats().drawCalls);
}

}  // namespace
}  // namespace mf::gfx
