/*
 * Gives a light haptic tap for enemy deaths and upgrade presses, at a limited rate. The handlers
 * are subscribed once at program start and forward to the current controller, so events without
 * one are ignored.
 */
#include "game/settings/HapticsController.h"

#include "game/core/GameEvents.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/Haptics.h"

namespace mf {

namespace {
// A kill and an upgrade press tap once each, through the level's haptics while it has one.
void TapThroughLevel() {
  if (HapticsController::instance) HapticsController::instance->Light();
}
const bool kHearsTaps = [] {
  GameEvents::onEnemyDied.Add(&TapThroughLevel);
  GameEvents::onUpgradePress.Add(&TapThroughLevel);
  return true;
}();
}  // namespace

void HapticsController::Awake() { instance = this; }

void HapticsController::Light() {
  Engine& engine = Engine::Current();
  const double t = engine.time().time;
  if (t < stamp_) return;
  // Stores when the next tap is allowed: with a cooldown of 0.5, a tap at 10.0 blocks one at 10.3
  // but not at 10.5. Blocked taps do not extend the wait.
  stamp_ = t + cooldown;
  if (Haptics* haptics = engine.Find<Haptics>()) haptics->LightImpact();
}

}  // namespace mf

using mf::HapticsController;
MF_TYPE(HapticsController, mf::Component) {
  t.Field("cooldown", &HapticsController::cooldown);
  t.Property("stamp", [](const HapticsController& h) { return float(h.stamp()); });
  t.Method("Light", &HapticsController::Light);
  t.Check("cooldown", "seconds, 0 to 3600",
          [](const HapticsController& h) { return mf::DataLimits::Seconds(h.cooldown); });
}
