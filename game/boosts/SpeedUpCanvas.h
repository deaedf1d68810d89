// The permanent speed-up: holds the global time scale at the click-power multiplier,
// renewed at the end of every frame while not `disabled`. The panels that freeze the game
// and the rewarded speed boost switch it off through `disabled` and set the time scale
// themselves. Its writes go through the engine's freeze, so it never lifts a frozen game; a
// clear of `disabled` asked for while frozen is kept until the last freeze is released.
#pragma once

#include "game/core/BaseUpgradeValuesObj.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TimeFreeze.h"

namespace mf {

class SpeedUpCanvas : public Component {
 public:
  static inline Ref<SpeedUpCanvas> instance;

  Ref<BaseUpgradeValuesObj> baseUpgradeValue;  // clockPowerValues: multiplier by click-power level
  float speedUpDuration = 0;  // seconds of real time a speed-up that is no longer renewed lasts
  bool disabled = false;      // while true the speed-up is not renewed

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  /// clockPowerValues at the stored click-power level, clamped into the list; 1 for an empty
  /// list (reported once).
  [[nodiscard]] float SpeedMultiplier() const;
  /// Stops this component's routines and starts SpeedUp: called every frame while enabled.
  void SpeedUpTime();
  /// Sets the time scale to SpeedMultiplier, then back to 1 after speedUpDuration real
  /// seconds unless the next renewal stops it first.
  Routine SpeedUpTimeCo();
  /// Sets `disabled`, and drops a clear kept from earlier in the freeze.
  void Disable();
  /// Clears `disabled` now, unless a freeze holds the game: then the clear is kept and
  /// applied when the last freeze is released (unless `Disable` comes first). True when
  /// cleared now.
  bool ClearDisabled();
  [[nodiscard]] bool clearKept() const { return clearKept_; }

 private:
  /// At the end of the frame, starts SpeedUpTimeCo unless a unit is carried.
  Routine SpeedUp();

  void OnThawed();

  mutable bool reportedEmpty_ = false;
  bool clearKept_ = false;  // a clear refused under a freeze, for when it ends
};

}  // namespace mf
