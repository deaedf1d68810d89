#include "game/battle/LifeTime.h"

#include "game/battle/ObjectPoolManager.h"
#include "platform/core/Reflect.h"

namespace mf {

void LifeTime::OnEnable() { Restart(); }

// The first activation counts from the first frame: the countdown starts over here.
void LifeTime::Start() { Restart(); }

void LifeTime::Restart() {
  StopAllRoutines();
  StartRoutine("LifeTimeCo", LifeTimeCo());
}

Routine LifeTime::LifeTimeCo() {
  co_await WaitForSeconds(lifeTime);
  ObjectPoolManager::ReturnObjectToPool(&entity());
}

}  // namespace mf

using mf::LifeTime;
MF_TYPE(LifeTime, mf::Component) {
  t.Field("lifeTime", &LifeTime::lifeTime);
  t.Check("lifeTime", "seconds, 0 or more", [](const LifeTime& l) { return l.lifeTime >= 0; });
}
