#include "game/battle/LifeTime.h"

#include "game/battle/ObjectPoolManager.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {

void LifeTime::OnEnable() { Restart(); }

// The first activation counts from the first frame: the countdown starts over here.
void LifeTime::Start() { Restart(); }

// A timer, not a coroutine: an effect starts its countdown at every activation, and the
// timer resumes just where a routine waiting for the seconds would.
void LifeTime::Restart() {
  StopAllRoutines();
  if (!entity().activeInHierarchy()) {
    world().log().Warning("Routine 'LifeTimeCo' couldn't be started because the entity '" + entity().name() +
                          "' is inactive");
    return;
  }
  world().routines().StartTimer(*this, "LifeTimeCo", lifeTime,
                                [](Component& c) { ObjectPoolManager::ReturnObjectToPool(&c.entity()); });
}

}  // namespace mf

using mf::LifeTime;
MF_TYPE(LifeTime, mf::Component) {
  t.Field("lifeTime", &LifeTime::lifeTime).Required();
  t.Check("lifeTime", "seconds, 0 to 3600", [](const LifeTime& l) { return mf::DataLimits::Seconds(l.lifeTime); });
}
