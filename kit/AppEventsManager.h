// Starts the social app-events SDK at launch with the app id of the kit configuration and
// reports the app's activation. While the SDK shows its own screens the game is frozen: the
// hide takes a freeze hold (so the speed-up's renewals cannot start the game behind them) and
// saves the time scale, which the show asks back under the freeze rule.
#pragma once

#include "kit/BaseManager.h"
#include "platform/core/TimeFreeze.h"

namespace mf {

class AppEventsManager : public BaseManager {
 public:
  void Awake() override;
  void OnDestroy() override;

  /// The SDK hid (false) or showed (true) the game.
  void OnVisibility(bool shown);

  [[nodiscard]] bool hidden() const { return hidden_; }

 private:
  bool hidden_ = false;
  float savedTimeScale_ = 1.0f;  // the time scale when the SDK hid the game
  bool savedUnderFreeze_ = false;  // the game was frozen then
  TimeFreeze::Handle freeze_;
};

}  // namespace mf
