// One real window with a renderer, shared by a test suite (opening a GL context is slow on
// software Mesa). Tests skip when there is no display; run them under Xvfb.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/Renderer.h"
#include "app/window/Screenshot.h"
#include "app/window/Window.h"
#include "platform/log/Log.h"

namespace mf::gfx::test {

class GlTest : public testing::Test {
 public:
  static constexpr int kWidth = 540;   // pixels
  static constexpr int kHeight = 960;  // pixels

  static void SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    skipReason_ = Window::NoDisplayReason().value_or("");
    if (!skipReason_.empty()) return;
    log_ = std::make_unique<Log>();
    window_ = std::make_unique<Window>(log_.get());
    WindowSettings settings;
    settings.resizable = false;  // a window manager must not resize it under the test
    std::string error;
    if (!window_->Open(settings, error)) {
      skipReason_ = "window: " + error;
      return;
    }
    renderer_ = std::make_unique<Renderer>(log_.get());
    if (!renderer_->Init(error)) initError_ = error;
  }

  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
    log_.reset();
  }

 protected:
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_EQ(initError_, "");
    ASSERT_EQ(window_->DrawableWidth(), kWidth);
    ASSERT_EQ(window_->DrawableHeight(), kHeight);
  }

  /// A camera above and behind the origin looking at it, as the game's board camera does.
  static CameraView BoardCamera() {
    CameraView c;
    c.view = glm::lookAtLH(Vec3(0, 6, -10), Vec3(0, 0, 0), Vec3(0, 1, 0));
    c.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(kWidth) / kHeight, 0.1f, 100.0f);
    return c;
  }

  /// Pixel (origin bottom left) where world point `p` lands with `camera`.
  static Vec2 ToScreen(const CameraView& camera, Vec3 p) {
    const Vec4 clip = camera.projection * camera.view * Vec4(p, 1);
    const Vec3 ndc = Vec3(clip) / clip.w;
    return Vec2((ndc.x + 1) * 0.5f * kWidth, (ndc.y + 1) * 0.5f * kHeight);
  }

  /// Draws `frame` and reads it back (top row first).
  std::vector<uint8_t> DrawAndRead(const RenderFrame& frame) {
    renderer_->Draw(frame, kWidth, kHeight);
    std::vector<uint8_t> px = Screenshot::ReadPixels(kWidth, kHeight);
    window_->SwapBuffers();
    return px;
  }

  /// RGBA at pixel (x, y) with the origin at the bottom left.
  static glm::ivec4 At(const std::vector<uint8_t>& px, float x, float y) {
    const int ix = int(x), iy = kHeight - 1 - int(y);
    const uint8_t* p = &px[(size_t(iy) * kWidth + size_t(ix)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  static glm::ivec4 Bytes(const Color& c) {
    return glm::ivec4(glm::round(Vec4(c.r, c.g, c.b, c.a) * 255.0f));
  }

  static bool Near(glm::ivec4 a, glm::ivec4 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
  }

  static inline std::string skipReason_;
  static inline std::string initError_;
  static inline std::unique_ptr<Log> log_;
  static inline std::unique_ptr<Window> window_;
  static inline std::unique_ptr<Renderer> renderer_;
};

}  // namespace mf::gfx::test
