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

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window `of`'s check property names, or 0 (also when `of` itself is gone).
::Window CheckWindowOn(Display* display, ::Window of, Atom check) {
  XSync(display, False);  // earlier requests' errors are not ours to swallow
  auto* previous = XSetErrorHandler(IgnoreError);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data);
  XSync(display, False);
  XSetErrorHandler(previous);
  ::Window named = 0;
  if (rc == Success && type == XA_WINDOW && format == 32 && items == 1 && data) named = *reinterpret_cast<::Window*>(data);
  if (data) XFree(data);
  return named;
}
#endif

}  // namespace

bool WindowSystem::HasWindowManager(SDL_Window* window) {
#if MF_HAS_X11
  Display* display = nullptr;
  ::Window native = 0;
  if (!X11Of(window, display, native)) return true;
  // An EWMH manager names its check window on the root, and that window names itself. A
  // manager that crashed leaves the root's mark behind, naming a window that is gone.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const ::Window named = CheckWindowOn(display, DefaultRootWindow(display), check);
  return named != 0 && CheckWindowOn(display, named, check) == named;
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
