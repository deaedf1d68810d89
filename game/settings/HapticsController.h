// The rate-limited light haptic tap of kills and upgrades: at most one tap per `cooldown`
// seconds of the game clock, so a burst of deaths gives one tap. The cool-down runs on the
// game clock: frozen, nothing after the first tap plays; sped up, taps come faster.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class HapticsController : public Component {
 public:
  static inline Ref<HapticsController> instance;

  float cooldown = 0.1f;  // seconds of game clock between taps

  void Awake() override;

  /// Plays a light tap unless the game clock is still before the end of the last cool-down.
  /// With vibration off the cool-down still starts, the service just plays nothing.
  void Light();

  /// Game-clock time before which no new tap plays; 0 for a new controller, so its first tap plays.
  [[nodiscard]] double stamp() const { return stamp_; }

 private:
  double stamp_ = 0;  // on the game clock's own precision, so a call exactly at it plays
};

}  // namespace mf
