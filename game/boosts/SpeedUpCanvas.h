// The permanent speed-up: holds the global time scale at the click-power multiplier,
// renewed at the end of every frame while not `disabled`. The panels that freeze the game
// and the rewarded speed boost switch it off through `disabled` and set the time scale
// themselves. Its writes go through the engine's freeze, so it never lifts a frozen game.
#pragma once

#include "game/economy/BaseUpgradeValuesObj.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class SpeedUpCanvas : public Component {
 public:
  static inline Ref<SpeedUpCanvas> instance;

  Ref<BaseUpgradeValuesObj> baseUpgradeValue;  // clockPowerValues: multiplier by click-power level
  float speedUpDuration = 0;  // seconds of real time a speed-up that is no longer renewed lasts
  bool disabled = false;      // while true the speed-up is not renewed

  void Awake() override;
  void Update() override;

  /// clockPowerValues at the stored click-power level, clamped into the list; 1 for an empty
  /// list (reported once).
  [[nodiscard]] float SpeedMultiplier() const;
  /// Stops this component's routines and starts SpeedUp: called every frame while enabled.
  void SpeedUpTime();
  /// Sets the time scale to SpeedMultiplier, then back to 1 after speedUpDuration real
  /// seconds unless the next renewal stops it first.
  Routine SpeedUpTimeCo();
  /// Clears `disabled` unless a freeze holds the game (the freeze's owner lets it go later);
  /// true when cleared.
  bool ClearDisabled();

 private:
  /// At the end of the frame, starts SpeedUpTimeCo unless a unit is carried.
  Routine SpeedUp();

  mutable bool reportedEmpty_ = false;
};

}  // namespace mf
