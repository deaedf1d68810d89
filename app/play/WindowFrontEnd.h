// The game in a window: every frame turns the window's input into the engine's input,
// runs one engine frame, and draws the scene and the interface. No game rule lives here.
#pragma once

#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/Session.h"
#include "app/play/PlayerNotices.h"

namespace mf {

class AudioSystem;
class DeviceInfo;
class Screen;

namespace gfx {
class AudioOut;
class ControllerRumble;
class Renderer;
class Window;
struct InputState;
}  // namespace gfx

class WindowFrontEnd {
 public:
  explicit WindowFrontEnd(Session& session);
  ~WindowFrontEnd();

  /// Opens the window and the renderer; false with the reason in `error`.
  bool Open(std::string& error);
  /// One frame of `realDelta` seconds: input, the engine frame (unless paused), drawing,
  /// sounds. False once the player closed the window.
  bool Frame(double realDelta);
  /// The game's own loop: real time, paced to the target frame rate.
  int Play();
  /// Writes the last drawn frame as a PNG; "" on success, else the reason.
  std::string Screenshot(const std::string& file);
  DriverHooks Hooks();

 private:
  void FeedInput(const gfx::InputState& in);
  /// Draws the scene and the interface into the back buffer (no swap).
  void Render();
  void ResizeScreen();
  /// Notices for what the player must know: a store that will not save, a level that failed.
  void UpdateNotices(double realDelta);

  Session& session_;
  std::unique_ptr<gfx::Window> window_;
  std::unique_ptr<gfx::Renderer> renderer_;
  std::unique_ptr<gfx::AudioOut> audio_;
  std::unique_ptr<gfx::ControllerRumble> rumble_;
  std::unique_ptr<gfx::InputState> input_;
  std::vector<std::string> held_;
  bool pointerHeld_ = false;
  Vec2 lastPointer_{-1, -1};
  bool paused_ = false;
  bool minimized_ = false;  // the window is minimised: the app counts as paused
  bool cursorVisible_ = true;
  Screen* screen_ = nullptr;
  AudioSystem* sounds_ = nullptr;
  DeviceInfo* device_ = nullptr;
  bool driven_ = false;  // the driver decides the frames; the window's own keys stay out
  PlayerNotices notices_;
  int seenFailedLoads_ = 0;
  std::string sceneAtFailure_;  // the scene that stayed when a load failed
};

}  // namespace mf
