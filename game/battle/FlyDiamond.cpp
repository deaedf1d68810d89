/*
 * Steers a diamond toward the counter's icon a frame at a time, while carried_ keeps the amount
 * owed so that StopFlight can hand back what was not credited.
 */
#include "game/battle/FlyDiamond.h"

#include "game/battle/ObjectPoolManager.h"
#include "game/economy/DiamondsCanvas.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"

namespace mf {

void FlyDiamond::Fly(Entity* diamond, int diamondToGive, float diamondStopDistance, float diamondFlySpeed) {
  carried_ = diamondToGive;
  StartRoutine("FlyCo", FlyCo(diamond, diamondToGive, diamondStopDistance, diamondFlySpeed));
}

int FlyDiamond::StopFlight() {
  StopRoutine("FlyCo");
  const int carried = carried_;
  carried_ = 0;
  return carried;
}

Routine FlyDiamond::FlyCo(Ref<Entity> diamond, int diamondToGive, float diamondStopDistance, float diamondFlySpeed) {
  for (;;) {
    DiamondsCanvas* counter = DiamondsCanvas::instance.get();
    // carried_ is left as it is, so StopFlight can still return the amount.
    if (!diamond || !counter || !counter->diamondIcon) co_return;
    Transform& t = diamond->transform();
    const Vec3 icon = counter->diamondIcon->transform().position();
    const Vec3 at = t.position();
    const float d = glm::distance(at, icon);
    if (d <= diamondStopDistance) {
      // Cleared before the credit and the return to the pool, so a StopFlight call made during
      // either gets 0 and the diamonds count once.
      carried_ = 0;
      counter->AddDiamonds(diamondToGive);
      ObjectPoolManager::ReturnObjectToPool(&entity());
      co_return;
    }
    const float step = diamondFlySpeed * world().time().deltaTime;
    // Landing on the icon prevents overshoot: at speed 1000 a 0.05 s frame gives a step of 50, so
    // from 40 pixels away it stops exactly there.
    t.SetPosition(step >= 0 && d <= step ? icon : at + (icon - at) / d * step);
    co_await WaitForNextFrame();
  }
}

}  // namespace mf

using mf::FlyDiamond;
MF_TYPE(FlyDiamond, mf::Component) {}
