/*
 * Deactivates its own entity during Awake unless the engine configuration has the developerRun
 * flag set.
 */
#include "game/settings/DeveloperOnly.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace mf {

void DeveloperOnly::Awake() {
  if (!Engine::Current().config().developerRun) entity().SetActive(false);
}

}  // namespace mf

using mf::DeveloperOnly;
MF_TYPE(DeveloperOnly, mf::Component) {}
