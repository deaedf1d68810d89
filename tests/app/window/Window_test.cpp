/*
 * Feeds synthetic SDL events to a real window and checks the input state, size and full-screen
 * mode that result. Events go onto SDL's queue, and PumpEvents turns them into an InputState that
 * the tests pass in again frame after frame, because held keys and the held pointer carry over in
 * it. The display tests work on the process environment instead, through a guard that restores it,
 * and the one with an unreachable display needs SDL's video not to have started yet.
 */
#include "app/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/app/window/GlTestWindow.h"

namespace mf::gfx {
namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  // The old value is copied before the change, since setenv and unsetenv may invalidate the
  // pointer getenv returned. A null value removes the variable.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvGuard() {
    // Newest first, so a name set twice gets its first value back: with 1 replaced by 2 and then
    // by 3, the list holds 1 and 2, and the undo writes 2, then 1.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

 private:
  // Name and earlier value in the order of the calls; nullopt means the variable did not exist,
  // which differs from an empty one.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(NoDisplayReason, NamesTheMissingDisplay) {
  EnvGuard env;
  env.Set("DISPLAY", nullptr);
  env.Set("WAYLAND_DISPLAY", nullptr);
  // Cleared as well, because it can select an SDL driver that needs no display.
  env.Set("SDL_VIDEODRIVER", nullptr);
  const auto reason = Window::NoDisplayReason();
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(reason->find("DISPLAY"), std::string::npos) << *reason;
  EXPECT_EQ(reason->find('\n'), std::string::npos);
}

TEST(NoDisplayReason, ReportsADisplayThatCannotBeOpened) {
  // Once video runs, SDL holds its display connection and a new DISPLAY value would no longer
  // matter.
  if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
  EnvGuard env;
  env.Set("DISPLAY", ":987");
  env.Set("WAYLAND_DISPLAY", nullptr);
  env.Set("SDL_VIDEODRIVER", nullptr);
  const auto reason = Window::NoDisplayReason();
  ASSERT_TRUE(reason.has_value());
  // rfind from position 0 matches only at the start, so this is a prefix check.
  EXPECT_EQ(reason->rfind("cannot open the display", 0), 0u) << *reason;
  Window window;
  std::string error;
  EXPECT_FALSE(window.Open(WindowSettings{}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(window.IsOpen());
}

class WindowTest : public test::GlTest {
 protected:
  // Coordinates are SDL's, counted from the top left. SDL copies the event into its queue, so the
  // local one may go out of scope.
  static void PushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  static void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  void SetUp() override {
    GlTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked before window_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Events left from opening the window or from an earlier test are thrown away here, so a
    // test's first pump sees only what it pushed.
    InputState drain;
    window_->PumpEvents(drain);
  }
};

TEST_F(WindowTest, OpensPortraitWithTheGameTitle) {
  // The window is found through the current GL context, which gives SDL's handle without asking
  // Window for it.
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "Mergefront");
  EXPECT_EQ(window_->DrawableWidth(), 540);
  EXPECT_EQ(window_->DrawableHeight(), 960);
}

TEST_F(WindowTest, PointerPressesLastOneFrameAndUseABottomLeftOrigin) {
  InputState in;
  PushButton(SDL_MOUSEBUTTONDOWN, 10, 20);
  EXPECT_TRUE(window_->PumpEvents(in));
  EXPECT_TRUE(in.pointerDown);
  EXPECT_TRUE(in.pointerHeld);
  EXPECT_FALSE(in.pointerUp);
  EXPECT_FLOAT_EQ(in.pointer.x, 10);
  // Rows are flipped as kHeight - 1 - y: in a window 960 high, row 20 becomes 939 and the last
  // row, 959, becomes 0 further down.
  EXPECT_FLOAT_EQ(in.pointer.y, kHeight - 1 - 20);

  // Nothing was pushed, so this frame only ends the press: the down flag is cleared while held
  // stays.
  window_->PumpEvents(in);
  EXPECT_FALSE(in.pointerDown);
  EXPECT_TRUE(in.pointerHeld);

  PushButton(SDL_MOUSEBUTTONUP, 30, 959);
  window_->PumpEvents(in);
  EXPECT_TRUE(in.pointerUp);
  EXPECT_FALSE(in.pointerHeld);
  EXPECT_FLOAT_EQ(in.pointer.y, 0);

  // A tap within one frame is still seen as down and up.
  PushButton(SDL_MOUSEBUTTONDOWN, 5, 5);
  PushButton(SDL_MOUSEBUTTONUP, 5, 5);
  window_->PumpEvents(in);
  EXPECT_TRUE(in.pointerDown);
  EXPECT_TRUE(in.pointerUp);
  EXPECT_FALSE(in.pointerHeld);
}

TEST_F(WindowTest, KeysAreDownForOneFrameAndHeldUntilReleased) {
  InputState in;
  PushKey(SDL_KEYDOWN, SDLK_a);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  window_->PumpEvents(in);
  EXPECT_TRUE(in.KeyDown("A"));
  EXPECT_TRUE(in.KeyDown("Escape"));
  EXPECT_TRUE(in.KeyHeld("A"));

  PushKey(SDL_KEYDOWN, SDLK_a, /*repeat=*/true);
  window_->PumpEvents(in);
  EXPECT_FALSE(in.KeyDown("A"));  // auto-repeat is not a new press
  EXPECT_TRUE(in.KeyHeld("A"));

  PushKey(SDL_KEYUP, SDLK_a);
  window_->PumpEvents(in);
  EXPECT_FALSE(in.KeyHeld("A"));
  EXPECT_TRUE(in.KeyHeld("Escape"));
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  window_->PumpEvents(in);
  // A released key has to leave the set altogether; Escape, pressed in the first frame, was the
  // last one in it.
  EXPECT_TRUE(in.keysHeld.empty());
}

// Without a window manager nobody carries out a request for full screen, while SDL would
// already draw for the whole display: the window must really cover the display, and come back.
TEST_F(WindowTest, FullScreenCoversTheDisplayWithOrWithoutAWindowManager) {
  InputState in;
  int w = 0, h = 0;
  ASSERT_TRUE(window_->NativeSize(w, h));
  const int startW = w, startH = h;
  window_->SetFullscreen(true);
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  // The size may change some time after the request, so this polls for up to 50 times 20 ms, about
  // a second, pumping events so the window can follow. If time runs out, the checks below fail
  // with the size reached.
  for (int i = 0; i < 50 && (w != mode.w || h != mode.h); ++i) {
    SDL_Delay(20);
    window_->PumpEvents(in);
    window_->NativeSize(w, h);
  }
  EXPECT_TRUE(window_->IsFullscreen());
  EXPECT_EQ(w, mode.w);
  EXPECT_EQ(h, mode.h);
  EXPECT_EQ(window_->DrawableWidth(), w);  // the picture is drawn for the window it has
  EXPECT_EQ(window_->DrawableHeight(), h);
  window_->SetFullscreen(false);
  for (int i = 0; i < 50 && (w != startW || h != startH); ++i) {
    SDL_Delay(20);
    window_->PumpEvents(in);
    window_->NativeSize(w, h);
  }
  EXPECT_FALSE(window_->IsFullscreen());
  EXPECT_EQ(w, startW);
  EXPECT_EQ(h, startH);
}

TEST_F(WindowTest, F11AndAltEnterToggleFullscreen) {
  InputState in;
  // The checks compare with the starting mode, so the test does not depend on the window starting
  // out windowed.
  const bool start = window_->IsFullscreen();
  PushKey(SDL_KEYDOWN, SDLK_F11);
  window_->PumpEvents(in);
  EXPECT_TRUE(in.KeyDown("F11"));
  EXPECT_NE(window_->IsFullscreen(), start);
  PushKey(SDL_KEYDOWN, SDLK_RETURN, false, KMOD_LALT);
  window_->PumpEvents(in);
  EXPECT_EQ(window_->IsFullscreen(), start);
  // Plain Return does not toggle.
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  // The key event is a new press like the one before, not a repeat; only the missing Alt modifier
  // sets it apart.
  window_->PumpEvents(in);
  EXPECT_EQ(window_->IsFullscreen(), start);
  PushKey(SDL_KEYUP, SDLK_RETURN);
  PushKey(SDL_KEYUP, SDLK_F11);
  window_->PumpEvents(in);
  // Let the window manager settle back to the test size before later tests.
  for (int i = 0; i < 50 && window_->DrawableHeight() != kHeight; ++i) {
    // Waits about a second at most and asserts nothing, so a slow window manager does not fail
    // this test.
    SDL_Delay(20);
    window_->PumpEvents(in);
  }
}

// Its own suite, so its window alone is told to quit.
class WindowQuitTest : public test::GlTest {};

TEST_F(WindowQuitTest, QuitRequestEndsPumping) {
  InputState in;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(window_->PumpEvents(in));
  EXPECT_TRUE(in.quitRequested);
  // A fresh state and an empty queue: the request can only come from the window's own memory, not
  // from a flag left in the InputState.
  InputState later;
  EXPECT_FALSE(window_->PumpEvents(later));  // stays asked for
  EXPECT_TRUE(later.quitRequested);
}

}  // namespace
}  // namespace mf::gfx
