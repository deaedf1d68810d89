/*
 * Owns the SDL video subsystem, one window and its GL context, which Open creates in that order
 * and the destructor releases in reverse. Each frame, PumpEvents folds the SDL events into the
 * caller's InputState, SwapBuffers shows the picture and PaceFrame sleeps until the next frame is
 * due. PumpEvents also keeps the focus flag that PaceFrame reads to slow down, so pacing follows
 * focus only while events are pumped. Fullscreen has two forms, SDL's own and a borderless window
 * laid over the display; coversDisplay tells them apart, and the windowed place saved on entering
 * serves both the way back and GetPlacement.
 */
#include "app/window/Window.h"

#include "app/window/WindowSystem.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/window/GlTarget.h"
#include "app/window/KeyNames.h"
#include "platform/log/Log.h"

namespace mf::gfx {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kUnfocusedFps = 10;

void AddUnique(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// SDL falls back to its invisible offscreen driver when no display opens; that counts as a
// display only when asked for by name.
bool OnlyOffscreenStarted() {
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  if (driver != "offscreen" && driver != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !(asked && driver == asked);
}

std::string DisplayName() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (x11 && *x11) return std::string("X display ") + x11;
  if (wayland && *wayland) return std::string("Wayland display ") + wayland;
  return "display";
}

// A remembered place is used only while a good part of the window's title area is on a
// display: screens come and go between runs.
bool OnSomeDisplay(int x, int y, int w) {
  constexpr int kVisible = 64;  // window pixels of the top edge that must show
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect d;
    if (SDL_GetDisplayBounds(i, &d) != 0) continue;
    // The part of the top edge that lies on this display. On a 1920 wide display at 0, a 540 wide
    // window at x = 1850 shows 70 pixels and passes; at 1880 it shows 40 and fails.
    const int left = std::max(x, d.x), right = std::min(x + w, d.x + d.w);
    if (right - left >= kVisible && y >= d.y && y < d.y + d.h - kVisible) return true;
  }
  return false;
}

}  // namespace

struct Window::Impl {
  Log* log = nullptr;
  bool coversDisplay = false;  // full screen done by hand: a borderless window over the display
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;
  // Assumed until the first focus event says otherwise.
  bool focused = true;
  bool quit = false;
  int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;  // window place before going fullscreen
  Clock::time_point nextFrame = Clock::now();

  void Warn(const std::string& text) const {
    if (log) log->Warning(text);
  }

  // Window coordinates (origin top left) → drawable pixels with the origin at the bottom left.
  Vec2 ToDrawable(int x, int y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const float sx = ww > 0 ? float(dw) / float(ww) : 1.0f;
    const float sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
    return Vec2(float(x) * sx, float(dh) - 1.0f - float(y) * sy);
  }
};

Window::Window(Log* log) : impl_(std::make_unique<Impl>()) { impl_->log = log; }

Window::~Window() {
  // The context goes before its window, and both before the video subsystem they live in.
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Checks the environment first, then really starts SDL video and stops it again, since a variable
// can name a display that does not answer. SDL counts starts and stops, so the probe does not shut
// down video that is already running elsewhere in the program.
std::optional<std::string> Window::NoDisplayReason() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX11 = x11 && *x11;
  const bool hasWayland = wayland && *wayland;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool offscreenDriver = driver && (std::string(driver) == "offscreen" ||
                                          std::string(driver) == "dummy");
  if (!hasX11 && !hasWayland && !offscreenDriver)
    return std::string("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return std::string("cannot open the display: ") + SDL_GetError();
  // Asked before the subsystem stops, while SDL still has a current driver.
  const bool offscreen = OnlyOffscreenStarted();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (offscreen) return "cannot open the display: the " + DisplayName() + " does not answer";
  return std::nullopt;
}

bool Window::Open(const WindowSettings& settings, std::string& error) {
  if (impl_->window) {
    error = "the window is already open";
    return false;
  }
  if (settings.width <= 0 || settings.height <= 0) {
    error = "window size must be positive, got " + std::to_string(settings.width) + " x " +
            std::to_string(settings.height);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  // Set as soon as SDL has started, so the destructor also stops it when a later step fails.
  impl_->videoStarted = true;
  if (OnlyOffscreenStarted()) {
    error = "cannot open the " + DisplayName() + " (set SDL_VIDEODRIVER=offscreen to draw without one)";
    return false;
  }
  // SDL reads the GL attributes when it creates the window and context, so they all have to be set
  // before both.
  RequestGlContext();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // A place needs both coordinates; with only one of them the window is centred.
  if (settings.x && settings.y && OnSomeDisplay(*settings.x, *settings.y, settings.width)) {
    x = *settings.x;
    y = *settings.y;
  }
  impl_->window = SDL_CreateWindow(settings.title.c_str(), x, y, settings.width, settings.height, flags);
  if (!impl_->window) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  impl_->context = SDL_GL_CreateContext(impl_->window);
  if (!impl_->context) {
    error = std::string("cannot create an ") + kGlName + " context: " + SDL_GetError();
    // Leaves no window behind without a context: IsOpen stays false and Open does not report it as
    // already open.
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  // Failing to turn vsync off is no cause for a warning; only a vsync that was asked for and
  // refused is.
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync)
    impl_->Warn(std::string("vsync unavailable: ") + SDL_GetError());
  // The schedule starts when the window is ready, so time spent since construction does not count
  // as a late frame.
  impl_->nextFrame = Clock::now();
  // Not SDL's flag at creation: without a window manager that would crop the picture too.
  if (settings.fullscreen) SetFullscreen(true);
  return true;
}

bool Window::IsOpen() const { return impl_->window != nullptr; }

// Only the three per-frame fields are reset. Held keys, the pointer and the minimised state carry
// over from earlier calls, so the caller should pass the same InputState every frame.
bool Window::PumpEvents(InputState& input) {
  input.pointerDown = false;
  input.pointerUp = false;
  input.keysDown.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        impl_->quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) impl_->focused = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          impl_->focused = false;
          input.keysHeld.clear();  // their key-up events go to another window
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) impl_->quit = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) input.minimized = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
          input.minimized = false;
        // A hidden window (a browser tab in the background) is away like a minimised one.
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN) input.minimized = true;
        if (e.window.event == SDL_WINDOWEVENT_SHOWN) input.minimized = false;
        break;
      case SDL_MOUSEMOTION:
        if (impl_->window) input.pointer = impl_->ToDrawable(e.motion.x, e.motion.y);
        // SDL also reports touches as mouse events, marked with this device id.
        input.pointerTouch = e.motion.which == SDL_TOUCH_MOUSEID;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        if (impl_->window) input.pointer = impl_->ToDrawable(e.button.x, e.button.y);
        input.pointerTouch = e.button.which == SDL_TOUCH_MOUSEID;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          // A press and release within one call set both pointerDown and pointerUp and leave
          // pointerHeld false, so a quick click is not lost.
          input.pointerDown = true;
          input.pointerHeld = true;
        } else {
          input.pointerUp = true;
          input.pointerHeld = false;
        }
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        // Repeats are skipped, or holding the key would flip the mode again and again.
        if (!e.key.repeat && (key == SDLK_F11 || (alt && key == SDLK_RETURN)))
          SetFullscreen(!IsFullscreen());
        const std::string name = KeyName(key);
        if (name.empty()) break;
        // A repeat is not a new press: it can only confirm the key in keysHeld.
        if (!e.key.repeat) AddUnique(input.keysDown, name);
        AddUnique(input.keysHeld, name);
        break;
      }
      case SDL_KEYUP: {
        const std::string name = KeyName(e.key.keysym.sym);
        std::erase(input.keysHeld, name);
        break;
      }
      default:
        break;
    }
  }
  input.focused = impl_->focused;
  // The quit flag is never cleared, so every later call returns false as well.
  if (impl_->quit) input.quitRequested = true;
  return !impl_->quit;
}

void Window::SwapBuffers() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

void Window::PaceFrame(int targetFps) {
  const int fps = impl_->focused ? targetFps : kUnfocusedFps;
  const auto now = Clock::now();
  // Without a limit the schedule follows the clock, so a limit set later starts from the present.
  if (fps <= 0) {
    impl_->nextFrame = now;
    return;
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  // Counts from the planned time, not from now, so a sleep that ends late is made up in the next
  // frame. At 60 fps the period is about 16.7 ms: a frame whose work took 6 ms sleeps about 10.7
  // ms, and one slightly over its time does not sleep at all.
  impl_->nextFrame += period;
  // After a long stall start a fresh schedule rather than racing to catch up.
  if (impl_->nextFrame < now - period) impl_->nextFrame = now;
  if (impl_->nextFrame > now) std::this_thread::sleep_until(impl_->nextFrame);
}

void Window::SetFullscreen(bool fullscreen) {
  // Returning when nothing changes also protects the saved place: a second request for fullscreen
  // would overwrite it with the display's size.
  if (!impl_->window || fullscreen == IsFullscreen()) return;
  if (fullscreen) {
    SDL_GetWindowPosition(impl_->window, &impl_->windowedX, &impl_->windowedY);
    SDL_GetWindowSize(impl_->window, &impl_->windowedW, &impl_->windowedH);
    if (!WindowSystem::HasWindowManager(impl_->window)) {
      // Nobody would carry the request out, while SDL would draw for the whole display: be a
      // borderless window over the display instead.
      SDL_Rect bounds;
      // SDL gives a negative index on failure; the first display is used then.
      const int display = std::max(0, SDL_GetWindowDisplayIndex(impl_->window));
      if (SDL_GetDisplayBounds(display, &bounds) != 0) {
        impl_->Warn(std::string("cannot find the display's size: ") + SDL_GetError());
        // Nothing has been changed yet, so the window simply stays windowed.
        return;
      }
      SDL_SetWindowBordered(impl_->window, SDL_FALSE);
      SDL_SetWindowPosition(impl_->window, bounds.x, bounds.y);
      SDL_SetWindowSize(impl_->window, bounds.w, bounds.h);
      // SDL's own fullscreen flag stays unset on this path, so IsFullscreen depends on this one.
      impl_->coversDisplay = true;
      return;
    }
  } else if (impl_->coversDisplay) {
    impl_->coversDisplay = false;
    SDL_SetWindowBordered(impl_->window, SDL_TRUE);
    SDL_SetWindowSize(impl_->window, impl_->windowedW, impl_->windowedH);
    SDL_SetWindowPosition(impl_->window, impl_->windowedX, impl_->windowedY);
    // SDL was never asked for fullscreen here, so there is no request to take back.
    return;
  }
  // The desktop kind of fullscreen keeps the display's current mode instead of switching its
  // resolution.
  if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    impl_->Warn(std::string("cannot change fullscreen: ") + SDL_GetError());
  // Some managers do not give the old size back.
  if (!fullscreen && impl_->windowedW > 0) SDL_SetWindowSize(impl_->window, impl_->windowedW, impl_->windowedH);
}

bool Window::IsFullscreen() const {
  // SDL's desktop fullscreen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test catches it.
  return impl_->window && (impl_->coversDisplay || (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0);
}

bool Window::NativeSize(int& width, int& height) const {
  return WindowSystem::NativeSize(impl_->window, width, height);
}

void Window::SetPointerVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool Window::SetClipboardText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  if (impl_->log) impl_->log->Warning(std::string("cannot copy to the clipboard: ") + SDL_GetError());
  return false;
}

std::string Window::ClipboardText() const {
  char* text = SDL_GetClipboardText();
  // SDL allocates the returned string and the caller has to free it, so it is copied first.
  std::string copy = text ? text : "";
  SDL_free(text);
  return copy;
}

// Asks SDL on every call, so the result follows resizing and fullscreen; 0 when no window is open.
int Window::DrawableWidth() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

bool Window::HasFocus() const { return impl_->focused; }

bool Window::GetPlacement(int& x, int& y, int& width, int& height) const {
  if (!impl_->window) return false;
  // A positive windowedW means a place was saved on entering fullscreen. Otherwise the current
  // geometry is reported. When no window is open, the four outputs are left untouched.
  if (IsFullscreen() && impl_->windowedW > 0) {
    x = impl_->windowedX;
    y = impl_->windowedY;
    width = impl_->windowedW;
    height = impl_->windowedH;
  } else {
    SDL_GetWindowPosition(impl_->window, &x, &y);
    SDL_GetWindowSize(impl_->window, &width, &height);
  }
  return true;
}

}  // namespace mf::gfx
