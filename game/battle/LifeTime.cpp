#include "game/battle/LifeTime.h"

#include "game/battle/ObjectPoolManager.h"
#include "platform/core/DataLimits.h"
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
  t.Field("lifeTime", &LifeTime::lifeTime).Required();
  t.Check("lifeTime", "seconds, 0 to 3600", [](const LifeTime& l) { return mf::DataLimits::Seconds(l.lifeTime); });
}
