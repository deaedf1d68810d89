/*
 * Keeps the game's time scale raised by restarting a short routine chain on each update:
 * SpeedUpTime starts SpeedUp, which waits for the end of the frame and hands over to
 * SpeedUpTimeCo, which sets the scale. Once `disabled` stops the renewals, the last countdown runs
 * out and sets the scale to 1.
 */
#include "game/boosts/SpeedUpCanvas.h"

#include "game/state/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

void SpeedUpCanvas::Awake() { instance = this; }

void SpeedUpCanvas::Update() {
  if (!disabled) SpeedUpTime();
}

float SpeedUpCanvas::SpeedMultiplier() const {
  const std::vector<float>& values = baseUpgradeValue->clockPowerValues;
  return values.at(Numbers::ClampIndex(SaveManager::ClickPowerLevel(), values.size()));
}

void SpeedUpCanvas::SpeedUpTime() {
  // Renewing every frame keeps at most one SpeedUp and one SpeedUpTimeCo alive, and stops
  // the countdown to 1 before it can end.
  StopAllRoutines();
  StartRoutine("SpeedUp", SpeedUp());
}

Routine SpeedUpCanvas::SpeedUp() {
  co_await WaitForEndOfFrame();
  StartRoutine("SpeedUpTimeCo", SpeedUpTimeCo());
}

Routine SpeedUpCanvas::SpeedUpTimeCo() {
  Time& time = Engine::Current().time();
  time.SetTimeScale(SpeedMultiplier());
  float timer = speedUpDuration;
  while (timer > 0) {
    // Counted in unscaled time, because the raised scale would shorten the wait: at scale 2, a
    // duration of 3 would otherwise last 1.5 real seconds.
    timer -= time.unscaledDeltaTime;
    co_await WaitForNextFrame();
  }
  time.SetTimeScale(1);
}

}  // namespace mf

using mf::SpeedUpCanvas;
MF_TYPE(SpeedUpCanvas, mf::Component) {
  t.Field("baseUpgradeValue", &SpeedUpCanvas::baseUpgradeValue);
  t.Field("speedUpDuration", &SpeedUpCanvas::speedUpDuration);
  t.Property("disabled", [](const SpeedUpCanvas& c) { return c.disabled; });
  t.Check("baseUpgradeValue", "a BaseUpgradeValuesObj asset", [](const SpeedUpCanvas& c) { return bool(c.baseUpgradeValue); });
  t.Property("SpeedMultiplier", [](const SpeedUpCanvas& c) { return c.SpeedMultiplier(); });
  t.Method("SpeedUpTime", &SpeedUpCanvas::SpeedUpTime);
}
