// A private X server (Xvfb) for one test suite, optionally with a window manager on it, and a
// connection of the test's own to ask the server what it really shows. Other tests share the
// suite runner's display; a window manager there would manage their windows too.
#pragma once

#include <sys/types.h>

#include <ostream>
#include <string>

struct SDL_Window;

namespace mf::gfx::test {

class PrivateDisplay {
 public:
  struct Geometry {
    int x = 0, y = 0;  // top-left corner on the screen, server pixels
    int width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Geometry& g) {
      return out << g.width << " x " << g.height << " at " << g.x << ", " << g.y;
    }
  };

  /// The X11 window of an SDL window, or 0.
  [[nodiscard]] static unsigned long NativeOf(SDL_Window* window);

  PrivateDisplay() = default;
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  /// Starts Xvfb with one `width` × `height` screen and a black root; "" on success, else why
  /// not (the caller skips). Its name is then in name().
  std::string Start(int width, int height);
  /// Starts `wm` (openbox, ...) on the display and waits until it has announced itself.
  std::string StartWindowManager(const std::string& wm);
  /// Kills the window manager with SIGKILL, as a crash would: its mark stays on the root.
  void KillWindowManager();
  /// True while the root names a window manager's check window, live or not.
  [[nodiscard]] bool RootNamesAManager() const;

  [[nodiscard]] const std::string& name() const { return name_; }
  /// `native`'s window (not its frame) as the screen has it; false when it is unknown.
  bool GeometryOf(unsigned long native, Geometry& out) const;
  /// The colour the screen shows at (x, y), top left origin, as 0xRRGGBB.
  [[nodiscard]] unsigned long PixelAt(int x, int y) const;

 private:
  void Stop(pid_t& pid, int signal);

  pid_t server_ = 0;
  pid_t manager_ = 0;
  std::string name_;
  void* display_ = nullptr;  // the test's own Xlib connection
};

}  // namespace mf::gfx::test
