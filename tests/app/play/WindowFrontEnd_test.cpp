// The game in a real window, fed the window manager's events: minimising and closing reach
// the engine as pause and quit (where the analytics session ends and is kept for upload), and
// a window that loses the focus gives the system pointer back. Skips without a display; run
// under Xvfb.
#include "app/play/WindowFrontEnd.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Session.h"
#include "app/play/NoticeTexts.h"
#include "app/play/PauseMenu.h"
#include "app/play/WindowPlacement.h"
#include "app/window/Window.h"
#include "kit/SessionUploader.h"
#include "platform/log/Log.h"
#include "platform/scene/Input.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreFileLayer.h"
#include "tests/support/TempDir.h"

// LeakSanitizer's end-of-run check now and then crashes in its own thread tracer ("Tracer
// caught signal 11", with no thread but the main one left) in a process that has run the game
// in a real window on a loaded machine. Such a process skips that check; the front end's leaks
// are checked where it runs as the program, by the driver's window tests.
namespace {
bool g_openedAWindow = false;
}  // namespace
extern "C" int __lsan_is_turned_off() { return g_openedAWindow ? 1 : 0; }

namespace mf::test {
namespace {

// Other test programs open windows on the same X server at the same time and take the focus
// from ours at any moment; only the focus changes a test pushes itself count.
constexpr Sint32 kPushedByTheTest = 0x4d46;
int OnlyPushedFocusChanges(void*, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT) return 1;
  const Uint8 w = e->window.event;
  const bool focus = w == SDL_WINDOWEVENT_FOCUS_GAINED || w == SDL_WINDOWEVENT_FOCUS_LOST ||
                     w == SDL_WINDOWEVENT_MINIMIZED || w == SDL_WINDOWEVENT_RESTORED ||
                     w == SDL_WINDOWEVENT_MAXIMIZED;
  return !focus || e->window.data1 == kPushedByTheTest;
}

class WindowFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (auto reason = gfx::Window::NoDisplayReason()) GTEST_SKIP() << *reason;
    g_openedAWindow = true;
  }
  void TearDown() override {
    front_.reset();  // before the session it is a system of
    session_.reset();
    SDL_SetEventFilter(nullptr, nullptr);
  }

  /// A fresh player's game in a window of its own, a few frames into the first level.
  void Open(const std::string& folder = "data", bool remember = false) {
    front_.reset();
    session_.reset();
    SessionOptions options;
    options.dataDir = tmp_ / folder;
    options.seed = 1;
    options.echoLog = false;
    session_ = std::make_unique<Session>(options);
    front_ = std::make_unique<WindowFrontEnd>(*session_);
    std::string error;
    ASSERT_TRUE(front_->Open(error, remember)) << error;
    SDL_SetEventFilter(OnlyPushedFocusChanges, nullptr);
    SDL_FilterEvents(OnlyPushedFocusChanges, nullptr);
    ASSERT_TRUE(session_->Start());
    ASSERT_TRUE(Frames(10));  // the window's own opening events are drained too
    ASSERT_FALSE(engine().paused());
  }
  bool Frames(int n) {
    for (int i = 0; i < n; ++i)
      if (!front_->Frame(1.0 / 60.0)) return false;
    return true;
  }
  Engine& engine() { return session_->engine(); }

  /// A window event (`type` SDL_WINDOWEVENT) or another event without data, such as SDL_QUIT.
  static void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    e.window.data1 = kPushedByTheTest;
    SDL_PushEvent(&e);
  }
  static void PushWindow(Uint8 event) { Push(SDL_WINDOWEVENT, event); }
  static void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  static bool PointerShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

  /// Session records written for upload (no server is configured, so they stay).
  size_t Records(const std::string& folder = "data") const {
    const std::filesystem::path outbox = tmp_ / folder / SessionUploader::kOutboxFolder;
    size_t n = 0;
    if (std::filesystem::exists(outbox))
      for (const auto& f : std::filesystem::directory_iterator(outbox)) n += f.is_regular_file();
    return n;
  }

  TempDir tmp_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<WindowFrontEnd> front_;
};

// A full disk at the start: the saved progress plays, the window says it cannot be saved
// now, and says so again once a retry has saved it.
TEST_F(WindowFrontEndTest, AStoreThatCannotBeWrittenNowIsToldOnScreenUntilItSavesAgain) {
  ASSERT_NO_FATAL_FAILURE(Open());
  engine().store().SetInt("Gold", 4321);
  session_->engine().Quit();
  StoreFileLayer::InjectFault(StoreFault::DiskFull);
  Open();
  StoreFileLayer::InjectFault(StoreFault::None);
  if (HasFatalFailure()) return;
  ASSERT_EQ(engine().store().Mode(), StoreMode::ReadOnly);
  EXPECT_EQ(engine().store().GetInt("Gold"), 4321);
  const auto text = [&](const char* key) {
    return NoticeTexts::Text(key, engine().config().assetsDir, engine().config().dataDir);
  };
  EXPECT_EQ(front_->notices().TextOf("store"), text(NoticeTexts::kStoreReadOnly));
  EXPECT_NE(text(NoticeTexts::kStoreReadOnly).find((tmp_ / "data").string()), std::string::npos);
  ASSERT_TRUE(Frames(int(PreferenceStore::kRetryInterval * 60) + 30));
  EXPECT_EQ(engine().store().Mode(), StoreMode::File);
  EXPECT_EQ(front_->notices().TextOf("store"), text(NoticeTexts::kStoreSavedAgain));
}

TEST_F(WindowFrontEndTest, MinimisingPausesTheAppAndEndsTheAnalyticsSessionOnce) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(Records(), 0u);
  struct Case {
    const char* name;
    Uint8 back;  // the event that brings the window back
  };
  const Case cases[] = {{"restored", SDL_WINDOWEVENT_RESTORED}, {"maximised", SDL_WINDOWEVENT_MAXIMIZED}};
  size_t records = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(Frames(1));
    EXPECT_TRUE(engine().paused());
    EXPECT_EQ(Records(), ++records);
    const double time = engine().time().time;
    ASSERT_TRUE(Frames(5));  // still minimised: no engine frame, no second record
    EXPECT_EQ(engine().time().time, time);
    EXPECT_EQ(Records(), records);
    PushWindow(c.back);
    ASSERT_TRUE(Frames(2));
    EXPECT_FALSE(engine().paused());
    EXPECT_GT(engine().time().time, time);
    EXPECT_EQ(Records(), records);
  }
  EXPECT_FALSE(engine().quitRequested());
}

TEST_F(WindowFrontEndTest, ClosingTheWindowQuitsTheAppAndKeepsTheSessionRecord) {
  struct Case {
    const char* name;
    const char* folder;  // a fresh player each
    Uint32 type;
    Uint8 windowEvent;
  };
  const Case cases[] = {
      {"the close button", "close", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE},
      {"a quit from the desktop", "quit", SDL_QUIT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Open(c.folder));
    Push(c.type, c.windowEvent);
    ASSERT_FALSE(front_->Frame(1.0 / 60.0));
    EXPECT_EQ(Records(c.folder), 0u);  // the window only tells; the game's loop quits
    EXPECT_EQ(front_->Play(), 0);
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_FALSE(engine().paused());
    EXPECT_EQ(Records(c.folder), 1u);
  }
}

// With the focus pause on (the default), losing the focus also pauses the game under the pause
// menu and mutes it; with it off the game plays on, sound and all.
TEST_F(WindowFrontEndTest, LosingTheFocusGivesTheSystemPointerBack) {
  ASSERT_NO_FATAL_FAILURE(Open());
  struct Case {
    const char* name;
    int focusPause;  // the stored PauseOnFocusLoss: on, the focus loss opens the pause menu
  };
  const Case cases[] = {{"focus pause on", 1}, {"focus pause off", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine().store().SetInt(PauseMenu::kFocusPauseKey, c.focusPause);
    Input::Find()->SetCursorVisible(false);  // the game draws its own pointer
    ASSERT_TRUE(Frames(1));
    ASSERT_FALSE(PointerShown());
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(engine().paused(), c.focusPause == 1);
    EXPECT_EQ(front_->muted(), c.focusPause == 1);
    EXPECT_TRUE(PointerShown());
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(Frames(1));
    if (c.focusPause) {
      EXPECT_TRUE(PointerShown());  // the pause menu is up and is pressed with it
      PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
      PushKey(SDL_KEYUP, SDLK_ESCAPE);
      ASSERT_TRUE(Frames(1));
      ASSERT_FALSE(engine().paused());
    }
    EXPECT_FALSE(front_->muted());
    EXPECT_FALSE(PointerShown());  // back in the game, which hides it again
    Input::Find()->SetCursorVisible(true);
    ASSERT_TRUE(Frames(1));
    EXPECT_TRUE(PointerShown());
  }
}

// The window opens at the size and place it was closed at, and a closed window keeps its new
// size for the next start.
TEST_F(WindowFrontEndTest, TheWindowOpensWhereItWasClosed) {
  const WindowPlacement stored{40, 60, 480, 820};
  std::filesystem::create_directories(tmp_ / "placed");
  {
    Log log;
    ASSERT_TRUE(stored.Save(tmp_ / "placed", log));
  }
  ASSERT_NO_FATAL_FAILURE(Open("placed", /*remember=*/true));
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 820);
  SDL_SetWindowSize(window, 600, 900);
  ASSERT_TRUE(Frames(2));
  Push(SDL_QUIT);
  EXPECT_EQ(front_->Play(), 0);
  Log log;
  const auto saved = WindowPlacement::Load(tmp_ / "placed", log);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->width, 600);
  EXPECT_EQ(saved->height, 900);
}

}  // namespace
}  // namespace mf::test
