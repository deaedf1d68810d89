// What the window system itself says about a window, past SDL's own bookkeeping: whether a
// window manager runs (without one, nobody carries out a request for full screen, while SDL
// already believes the window fills the display) and the window's real size there.
#pragma once

struct SDL_Window;

namespace mf::gfx {

class WindowSystem {
 public:
  /// True when a window manager looks after `window` (on X11: the root window names a live
  /// EWMH manager's check window). Other window systems, and builds without X11, count as managed.
  [[nodiscard]] static bool HasWindowManager(SDL_Window* window);
  /// The window's size as the window system has it, in its pixels; false when unknown.
  static bool NativeSize(SDL_Window* window, int& width, int& height);
};

}  // namespace mf::gfx
