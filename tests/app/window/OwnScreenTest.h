// A real window alone on a private X server, optionally under a window manager, for tests
// whose window must not meet other tests' windows (a manager, the clipboard). The window
// system can be asked through screen_ what it really shows.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/window/Window.h"
#include "platform/log/Log.h"
#include "tests/app/window/PrivateDisplay.h"

namespace mf::gfx::test {

class OwnScreenTest : public testing::Test {
 public:
  static constexpr int kScreenW = 1280, kScreenH = 1024;  // pixels, a shape unlike the window's

 protected:
  /// Starts the screen, `manager` on it (unless null; `killed`: it crashed before the window
  /// opened, leaving its mark on the root) and opens the game's window there, full screen
  /// when asked. Skips the test when a program is missing.
  void Begin(const char* manager = nullptr, bool killed = false, bool fullscreen = false) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
    if (const std::string why = screen_.Start(kScreenW, kScreenH); !why.empty()) GTEST_SKIP() << why;
    if (manager) {
      if (const std::string why = screen_.StartWindowManager(manager); !why.empty())
        GTEST_SKIP() << why << " (scripts/install-deps.sh --test installs it)";
      if (killed) screen_.KillWindowManager();
    }
    const char* old = std::getenv("DISPLAY");
    oldDisplay_ = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("DISPLAY", screen_.name().c_str(), 1);  // SDL's video reads it when it starts
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    window_ = std::make_unique<Window>(&log_);
    WindowSettings settings;  // the game's own: resizable, portrait
    settings.fullscreen = fullscreen;
    std::string error;
    ASSERT_TRUE(window_->Open(settings, error)) << error;
    native_ = PrivateDisplay::NativeOf(SDL_GL_GetCurrentWindow());
    ASSERT_NE(native_, 0u);
  }

  void TearDown() override {
    window_.reset();
    if (oldDisplay_) setenv("DISPLAY", oldDisplay_->c_str(), 1);
  }

  /// Draws red frames until `done` holds, or a few seconds went by; the window manager and the
  /// server answer in their own time.
  bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
      window_->PumpEvents(input_);
      glClearColor(1, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      window_->SwapBuffers();
      if (done()) return true;
      SDL_Delay(10);
    }
    return false;
  }

  /// The window as the screen shows it.
  [[nodiscard]] PrivateDisplay::Geometry Shown() const {
    PrivateDisplay::Geometry g;
    screen_.GeometryOf(native_, g);
    return g;
  }

  PrivateDisplay screen_;
  Log log_;
  std::unique_ptr<Window> window_;
  std::optional<std::string> oldDisplay_;
  unsigned long native_ = 0;
  InputState input_;
};

}  // namespace mf::gfx::test
