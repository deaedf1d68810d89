// The game's window: an SDL2 window with the target's GL context (GlTarget.h: OpenGL 3.3 core,
// or WebGL2), its events turned into an InputState, fullscreen on F11 / Alt+Enter and frame
// pacing. SDL stays inside the .cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/window/InputState.h"

namespace mf {
class Log;
}  // namespace mf

namespace mf::gfx {


struct WindowSettings {
  int width = 540;   // window pixels; portrait like the phone the game was made for
  int height = 960;  // window pixels
  std::optional<int> x, y;  // top-left corner on the desktop; centred when unset or off every display
  std::string title = "Mergefront";
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = false;  // PaceFrame does the pacing; vsync would fight it under slow drivers
};

class Window {
 public:
  /// `log` (optional) must outlive the window.
  explicit Window(Log* log = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Null when a window can be opened; otherwise one line saying why not (no DISPLAY or
  /// WAYLAND_DISPLAY set, or SDL cannot start its video driver).
  [[nodiscard]] static std::optional<std::string> NoDisplayReason();

  /// Opens the window and makes its GL context current. False with `error` filled on failure.
  bool Open(const WindowSettings& settings, std::string& error);
  [[nodiscard]] bool IsOpen() const;

  /// Drains the pending events into `input` (per-frame flags are reset first). Handles F11 and
  /// Alt+Enter itself. Returns false once quitting was asked for.
  bool PumpEvents(InputState& input);
  /// Shows the frame drawn since the last call.
  void SwapBuffers();
  /// Sleeps so that frames start 1/targetFps seconds apart (10 fps while unfocused);
  /// targetFps <= 0 paces only the unfocused case.
  void PaceFrame(int targetFps);

  /// Full screen over the window's display: the window manager's, or without one a borderless
  /// window moved over the display (nobody else would resize the window).
  void SetFullscreen(bool fullscreen);
  [[nodiscard]] bool IsFullscreen() const;
  /// The window's size as the window system has it (X11: its real geometry), window pixels.
  bool NativeSize(int& width, int& height) const;
  /// Shows or hides the system mouse pointer over the window.
  void SetPointerVisible(bool visible);
  /// Puts `text` on the system clipboard; false (with the reason in the log) when it cannot.
  bool SetClipboardText(const std::string& text);
  /// The clipboard's text ("" when empty or unavailable).
  [[nodiscard]] std::string ClipboardText() const;
  /// Size of the GL drawable in pixels (the UI's screen space).
  [[nodiscard]] int DrawableWidth() const;
  [[nodiscard]] int DrawableHeight() const;
  [[nodiscard]] bool HasFocus() const;
  /// The windowed place and size (also while fullscreen: the size it goes back to), window
  /// pixels; false when no window is open.
  bool GetPlacement(int& x, int& y, int& width, int& height) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf::gfx
