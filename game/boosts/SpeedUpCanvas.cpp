/*
 * Every Update cancels the routines of the frame before and starts SpeedUp, which waits for the
 * end of the frame and then starts SpeedUpTimeCo. That one requests the multiplier and counts down
 * to a request for 1, which it reaches only once the renewals stop. Other panels pause the
 * renewals with Disable and resume them with ClearDisabled.
 */
#include "game/boosts/SpeedUpCanvas.h"

#include "game/core/RequiredHook.h"
#include "game/boosts/BoostServices.h"
#include "game/core/SaveManager.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/log/Log.h"
#include "platform/numbers/Numbers.h"

namespace mf {

void SpeedUpCanvas::Awake() {
  instance = this;
  Engine::Current().freeze().onThawed.Add(this, &SpeedUpCanvas::OnThawed);
}

void SpeedUpCanvas::OnDestroy() {
  // At shutdown the engine may already be gone, and then there is nothing to unsubscribe from.
  if (Engine* engine = Engine::TryCurrent()) engine->freeze().onThawed.Remove(this, &SpeedUpCanvas::OnThawed);
}

void SpeedUpCanvas::Update() {
  // Disabling doesn't stop the routines already started, so the last countdown still runs out.
  if (!disabled) SpeedUpTime();
}

float SpeedUpCanvas::SpeedMultiplier() const {
  const std::vector<float>& values = baseUpgradeValue->clockPowerValues;
  if (values.empty()) {
    if (!reportedEmpty_)
      Engine::Current().log().Error("SpeedUpCanvas: clockPowerValues is empty; the game runs at 1x");
    reportedEmpty_ = true;
    return 1.0f;
  }
  // With three values, a stored level of 5 reads the last one, index 2.
  return values.at(Numbers::ClampIndex(SaveManager::ClickPowerLevel(), values.size()));
}

void SpeedUpCanvas::SpeedUpTime() {
  // Renewing every frame keeps at most one SpeedUp and one SpeedUpTimeCo alive, and stops
  // the countdown to 1 before it can end.
  StopAllRoutines();
  StartRoutine("SpeedUp", SpeedUp());
}

void SpeedUpCanvas::Disable() {
  disabled = true;
  // Otherwise a thaw would apply the older clear and undo this call.
  clearKept_ = false;
}

bool SpeedUpCanvas::ClearDisabled() {
  if (Engine::Current().freeze().Frozen()) {
    clearKept_ = true;
    return false;
  }
  disabled = false;
  clearKept_ = false;
  return true;
}

void SpeedUpCanvas::OnThawed() {
  // A thaw without a kept clear must leave `disabled` alone, since its owner may still need it.
  if (!clearKept_) return;
  clearKept_ = false;
  disabled = false;
}

Routine SpeedUpCanvas::SpeedUp() {
  co_await WaitForEndOfFrame();
  // While a unit is carried the scale keeps its last value and no countdown to 1 runs.
  if (!BoostServices::UnitCarried()) StartRoutine("SpeedUpTimeCo", SpeedUpTimeCo());
}

Routine SpeedUpCanvas::SpeedUpTimeCo() {
  Engine& engine = Engine::Current();
  engine.freeze().Request(SpeedMultiplier());
  float timer = speedUpDuration;
  while (timer > 0) {
    // Unscaled time keeps the speed-up from shortening its own countdown.
    timer -= engine.time().unscaledDeltaTime;
    co_await WaitForNextFrame();
  }
  engine.freeze().Request(1);
}

}  // namespace mf

using mf::SpeedUpCanvas;
MF_TYPE(SpeedUpCanvas, mf::Component) {
  MF_REQUIRE_HOOK(t, BoostServices::unitCarried);
  t.Field("baseUpgradeValue", &SpeedUpCanvas::baseUpgradeValue);
  t.Field("speedUpDuration", &SpeedUpCanvas::speedUpDuration).Required();
  t.Check("speedUpDuration", "seconds, 0 to 3600",
          [](const SpeedUpCanvas& c) { return mf::DataLimits::Seconds(c.speedUpDuration); });
  t.Property("disabled", [](const SpeedUpCanvas& c) { return c.disabled; });
  // SpeedMultiplier dereferences the asset without testing it.
  t.Check("baseUpgradeValue", "a BaseUpgradeValuesObj asset", [](const SpeedUpCanvas& c) { return bool(c.baseUpgradeValue); });
  t.Property("SpeedMultiplier", [](const SpeedUpCanvas& c) { return c.SpeedMultiplier(); });
  t.Method("SpeedUpTime", &SpeedUpCanvas::SpeedUpTime);
}
