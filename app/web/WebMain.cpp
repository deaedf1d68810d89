// The game in a browser page: the same session and window front end as on the desktop,
// driven by the browser's animation frames. The page (web/shell.html) mounts the data folder
// on the browser's storage before this starts. Opened with the test flag, the page runs no
// frames of its own: the automation driver's commands (mf_drive) run them on the virtual clock.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/Session.h"
#include "app/play/WindowFrontEnd.h"

extern "C" void mf_page_runtime();  // web/runtime.js: links the helpers SDL's audio calls

namespace {

struct Page {
  std::unique_ptr<mf::Session> session;
  std::unique_ptr<mf::WindowFrontEnd> front;
  std::unique_ptr<mf::Driver> driver;
  double lastMs = 0;
  std::string answer;
};

Page& page() {
  static Page p;
  return p;
}

EM_JS(int, mf_page_test_flag, (), { return Module.mfTest ? 1 : 0; });
EM_JS(double, mf_page_seed, (), { return Module.mfSeed || 0; });
EM_JS(void, mf_page_says, (const char* text), {
  if (Module.showMessage) Module.showMessage(UTF8ToString(text));
});
EM_JS(void, mf_page_ready, (), {
  if (Module.onGameReady) Module.onGameReady();
});

// One animation frame of real time; a frame counts at most 1/3 s, as the engine caps it.
void Step() {
  Page& p = page();
  const double now = emscripten_get_now();
  const double dt = p.lastMs > 0 ? (now - p.lastMs) / 1000.0 : 1.0 / 60.0;
  p.lastMs = now;
  if (!p.front->Frame(dt)) {
    // Quit in the pause menu: the engine commits the store; a page has no window to close.
    p.session->engine().Quit();
    emscripten_cancel_main_loop();
    mf_page_says("You left the game. Reload the page to play again.");
  }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* mf_drive(const char* line) {
  Page& p = page();
  if (!p.driver) {
    p.answer = R"({"ok":false,"error":"the driver is on only in a page opened with the test flag"})";
    return p.answer.c_str();
  }
  p.answer = p.driver->Handle(line ? line : "");
  p.front->Redraw();
  return p.answer.c_str();
}

// The game clock in seconds, for the page's own checks (a hidden tab stops it).
extern "C" EMSCRIPTEN_KEEPALIVE double mf_game_time() {
  Page& p = page();
  return p.session ? p.session->engine().time().time : 0.0;
}

int main() {
  mf_page_runtime();
  Page& p = page();
  const bool test = mf_page_test_flag() != 0;
  mf::SessionOptions options;
  options.dataDir = "/data";
  options.assetsDir = "/assets";
  options.seed = uint64_t(mf_page_seed());
  options.echoLog = false;  // the log is in /data/mergefront.log; the console is the page's
  p.session = std::make_unique<mf::Session>(options);
  p.front = std::make_unique<mf::WindowFrontEnd>(*p.session);
  std::string error;
  if (!p.front->Open(error, false)) {
    mf_page_says(("The game cannot start: " + error).c_str());
    return 1;
  }
  if (!p.session->Start()) {
    mf_page_says("The game cannot start: its first scene did not load.");
    return 1;
  }
  if (test) {
    mf::DriverHooks hooks = p.front->Hooks();
    mf::WindowFrontEnd* front = p.front.get();
    hooks.runFrame = [front] { front->Frame(1.0 / 60.0, false); };  // mf_drive draws the last
    p.driver = std::make_unique<mf::Driver>(p.session->engine(), hooks);
    p.front->Redraw();
  } else {
    emscripten_set_main_loop(Step, 0, false);
  }
  mf_page_ready();
  return 0;
}
