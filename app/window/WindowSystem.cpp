#include "app/window/WindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if MF_HAS_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace mf::gfx {

namespace {

#if MF_HAS_X11
bool X11Of(SDL_Window* window, Display*& display, ::Window& native) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  native = info.info.x11.window;
  return display != nullptr;
}
#endif

}  // namespace

bool WindowSystem::HasWindowManager(SDL_Window* window) {
#if MF_HAS_X11
  Display* display = nullptr;
  ::Window native = 0;
  if (!X11Of(window, display, native)) return true;
  // An EWMH manager names its check window on the root; no atom or no window: no manager.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &items, &after, &data);
  const bool managed = rc == Success && type == XA_WINDOW && items == 1 && data;
  if (data) XFree(data);
  return managed;
#else
  (void)window;
  return true;
#endif
}

bool WindowSystem::NativeSize(SDL_Window* window, int& width, int& height) {
#if MF_HAS_X11
  Display* display = nullptr;
  ::Window native = 0;
  XWindowAttributes a;
  if (X11Of(window, display, native) && XGetWindowAttributes(display, native, &a)) {
    width = a.width;
    height = a.height;
    return true;
  }
#endif
  if (!window) return false;
  SDL_GetWindowSize(window, &width, &height);
  return true;
}

}  // namespace mf::gfx
