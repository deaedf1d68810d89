// The house ad's full-screen video panel: a modal dark screen over everything, an "Ad" badge,
// the video frame with its title and a progress bar, the countdown "Reward in N" and a
// "Close" button that is there from the start (closing early forgoes the reward). The panel
// only shows and collects what the player does; the simulator reads it every frame and
// decides what that means (reward, close, click). Its texts come from the engine's text catalog
// when there is one, English otherwise.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Button;
class Image;
class Text;
class World;

class HouseAdPanel : public Component {
 public:
  static constexpr const char* kEntityName = "HouseAdOverlay";

  /// Builds the panel (root "HouseAdOverlay", children "Body", "Body/Countdown",
  /// "Body/Close", "Body/Video/Progress/Fill") for an ad of `networkName`. The caller
  /// destroys its entity.
  static HouseAdPanel& Create(World& world, const std::string& networkName);

  /// Shows "Reward in N" for `seconds` whole seconds left.
  void SetSecondsLeft(int seconds);
  /// Shows "Reward earned" with the bar full; the close button turns to the reward's colour.
  void ShowRewardEarned();
  /// Fills the progress bar to `fraction` of the video (0..1).
  void SetProgress(float fraction);
  /// The player asked to close the panel (the close button).
  void RequestClose() { closeRequested_ = true; }
  /// The player tapped the ad itself.
  void ClickBody() { ++clicks_; }

  /// True once the player asked to close.
  [[nodiscard]] bool closeRequested() const { return closeRequested_; }
  /// Taps on the ad since the last call.
  [[nodiscard]] int TakeClicks();
  /// The countdown label's text now ("Reward in 3", "Reward earned").
  [[nodiscard]] const std::string& countdownText() const;
  /// The progress bar's fill (0..1).
  [[nodiscard]] float progress() const;
  /// The close button and the ad's own tap area, or null once destroyed.
  [[nodiscard]] Button* closeButton() const;
  [[nodiscard]] Button* bodyButton() const;

 private:
  Ref<Text> countdown_;
  Ref<Image> progress_;
  Ref<Button> close_;
  Ref<Button> body_;
  bool closeRequested_ = false;
  int clicks_ = 0;
};

}  // namespace mf
