// Moves a diamond pop-up across the screen to the diamond counter's icon and credits its
// diamonds when it arrives; then the pop-up goes back to the pool.
#pragma once

#include "platform/core/Component.h"

namespace mf {

class FlyDiamond : public Component {
 public:
  /// Starts the flight of `diamond` (screen pixels per second of scaled time, arrival
  /// distance in screen pixels) as a routine of this component.
  void Fly(Entity* diamond, int diamondToGive, float diamondStopDistance, float diamondFlySpeed);
  /// Ends the flight under way without crediting it: the diamonds it still carried (0 when
  /// none flies), for the caller to credit.
  int StopFlight();

 private:
  int carried_ = 0;  // diamonds of the flight under way, not yet credited

  Routine FlyCo(Ref<Entity> diamond, int diamondToGive, float diamondStopDistance, float diamondFlySpeed);
};

}  // namespace mf
