// The house ad's full-screen video panel: a dark screen with a "video" title, the
// countdown "Reward in N", and a close button "X" that is there from the start. The panel
// only shows and collects what the player does; the simulator reads it every frame and
// decides what that means (reward, close, click).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Button;
class Text;
class World;

class HouseAdPanel : public Component {
 public:
  static constexpr const char* kEntityName = "HouseAdOverlay";

  /// Builds the panel (root "HouseAdOverlay", children "Body", "Body/Countdown",
  /// "Body/Close") for an ad of `networkName`. The caller destroys its entity.
  static HouseAdPanel& Create(World& world, const std::string& networkName);

  /// Shows "Reward in N" for `seconds` whole seconds left.
  void SetSecondsLeft(int seconds);
  /// Shows "Reward earned".
  void ShowRewardEarned();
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
  /// The close button "X" and the ad's own tap area, or null once destroyed.
  [[nodiscard]] Button* closeButton() const;
  [[nodiscard]] Button* bodyButton() const;

 private:
  Ref<Text> countdown_;
  Ref<Button> close_;
  Ref<Button> body_;
  bool closeRequested_ = false;
  int clicks_ = 0;
};

}  // namespace mf
