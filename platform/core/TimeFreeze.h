// Who holds the game frozen. The win panel, the level-reward panel (from its opening until the
// base-upgrade panel it leads to closes), a rewarded video on screen and the app-events SDK's
// own screens (while it hides the game) each take a hold; while
// any hold stands the time scale stays 0, whatever another writer asks, and nothing may clear
// the speed-up's `disabled`. Every game-side writer of the time scale goes through `Request`.
#pragma once

#include <cstdint>

#include "platform/core/Time.h"

namespace mf {

class TimeFreeze {
 public:
  enum Hold : uint8_t { kWinPanel = 1, kRewardPanel = 2, kRewardedVideo = 4, kAppHidden = 8 };

  explicit TimeFreeze(Time& time) : time_(time) {}

  /// Takes a hold (idempotent) and sets the time scale to 0.
  void Take(Hold hold) {
    holds_ = uint8_t(holds_ | hold);
    time_.SetTimeScale(0);
  }
  /// Lets go of a hold; the scale is left as it is: the releaser writes what its own sequence says.
  void Release(Hold hold) { holds_ = uint8_t(holds_ & ~hold); }

  [[nodiscard]] bool Frozen() const { return holds_ != 0; }
  [[nodiscard]] bool Holds(Hold hold) const { return (holds_ & hold) != 0; }

  /// A writer's wish for the time scale: applied when nothing holds the game, else the scale
  /// stays 0 and the answer is false.
  bool Request(float scale) {
    if (Frozen()) {
      time_.SetTimeScale(0);
      return false;
    }
    time_.SetTimeScale(scale);
    return true;
  }

  /// Every hold dropped (a new engine session; scene loads leave holds to their owners).
  void Clear() { holds_ = 0; }

 private:
  Time& time_;
  uint8_t holds_ = 0;
};

}  // namespace mf
