// The game in a window: every frame turns the window's input into the engine's input,
// runs one engine frame (whose step 9 collects the draw list here), and draws it. No game
// rule lives here.
#pragma once

#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/Session.h"
#include "app/play/AddressNotice.h"
#include "app/play/BoardDecorations.h"
#include "app/play/ButtonTips.h"
#include "app/play/GameTips.h"
#include "app/play/PauseMenu.h"
#include "app/play/PlayerNotices.h"
#include "platform/core/EngineSystem.h"
#include "platform/store/PreferenceStore.h"

namespace mf {

class AudioSystem;
class RenderScene;
class DeviceInfo;
class Screen;

namespace gfx {
class AudioOut;
class ControllerRumble;
class Renderer;
class Window;
struct InputState;
struct RenderFrame;
}  // namespace gfx

class WindowFrontEnd : public EngineSystem {
 public:
  explicit WindowFrontEnd(Session& session);
  ~WindowFrontEnd() override;

  /// Opens the window and the renderer; false with the reason in `error`. With `remember`
  /// the window opens where the player left it and Play stores where it ends.
  bool Open(std::string& error, bool remember = true, int width = 0, int height = 0);
  /// One frame of `realDelta` seconds: input, the engine frame (unless paused), drawing,
  /// sounds. False once the player closed the window. Without `draw` the frame is collected
  /// but not drawn (a run of driven frames draws only its last, through Redraw).
  bool Frame(double realDelta, bool draw = true);
  /// Draws the frame collected last and shows it.
  void Redraw();
  /// The game's own loop: real time, paced to the target frame rate.
  int Play();
  /// Writes the last drawn frame as a PNG; "" on success, else the reason.
  std::string Screenshot(const std::string& file);
  DriverHooks Hooks();
  /// The window's renderer once Open succeeded (its counts of the last frame), else null.
  [[nodiscard]] const gfx::Renderer* renderer() const { return renderer_.get(); }
  /// The game's sound is off while paused, or while away with the focus pause on.
  [[nodiscard]] bool muted() const { return muted_; }
  /// The notices over the game (a store that will not save, a level that failed).
  [[nodiscard]] const PlayerNotices& notices() const { return notices_; }

  /// Step 9 of the engine frame: collects the scene and the interface to draw.
  void Render() override { Collect(); }

 private:
  void FeedInput(const gfx::InputState& in);
  void Collect();
  /// Draws the frame collected last into the back buffer (no swap).
  void Draw();
  void ResizeScreen();
  /// Esc, focus and the pause menu's buttons; false when the player chose to quit.
  bool HandleMenu();
  /// Carries out a choice of the pause menu; false for quit.
  bool Carry(PauseMenu::Action action);
  /// The engine pauses while the menu shows or the window is minimised, and the sound is
  /// muted then and while the window is away with the focus pause on.
  void ApplyPause();
  /// The background music's level and variation from the sound switch and the enemy level.
  void UpdateMusic();
  /// The buttons' tips for this frame, and what the game gets of the window's presses.
  void UpdateTips();
  /// Presses on the address notice while it shows (they never reach the game).
  void HandleAddressNotice();
  /// The system pointer shows while the game shows it, the pause menu is up or the window
  /// has no focus.
  void ApplyPointer();
  void SavePlacement();
  /// Notices for what the player must know: a store that will not save, a level that failed.
  void UpdateNotices(double realDelta);
  /// The store's notice follows its mode and the player's language.
  void UpdateStoreNotice();

  Session& session_;
  std::unique_ptr<gfx::Window> window_;
  std::unique_ptr<gfx::Renderer> renderer_;
  std::unique_ptr<gfx::AudioOut> audio_;
  std::unique_ptr<gfx::ControllerRumble> rumble_;
  std::unique_ptr<gfx::InputState> input_;
  std::unique_ptr<gfx::RenderFrame> frame_;  // the draw list collected last
  std::vector<gfx::TrailDraw> spareTrails_;  // past the last frame's count, storage kept
  std::unique_ptr<RenderScene> scene_;       // this frame's view of the world, storage reused
  std::vector<std::string> held_;
  Vec2 lastPointer_{-1, -1};
  PauseMenu menu_;
  AddressNotice address_;
  BoardDecorations board_;  // badges, locked pads, the merge ghost and flights
  ButtonTips tips_;         // hover and long-press tips of the main buttons
  GameTips gameTips_;
  std::vector<ButtonTips::Target> tipTargets_;  // this frame's, storage kept
  ButtonTips::Feed tipsFeed_;                   // the presses the game gets this frame  // an address no browser could be opened for
  bool enginePaused_ = false;  // Engine::Pause was called and not yet undone
  bool minimized_ = false;  // the window is minimised: the app counts as paused
  bool focused_ = true;
  bool muted_ = false;
  bool remember_ = false;  // the window's place is kept in the data folder
  bool cursorVisible_ = true;
  Screen* screen_ = nullptr;
  AudioSystem* sounds_ = nullptr;
  DeviceInfo* device_ = nullptr;
  bool driven_ = false;  // the driver decides the frames; the window's own keys stay out
  PlayerNotices notices_;
  StoreMode storeMode_ = StoreMode::File;  // the store's mode at the last notice update
  int seenFailedLoads_ = 0;
  std::string sceneAtFailure_;  // the scene that stayed when a load failed
};

}  // namespace mf
