/*
 * Subscribes to the level manager's next-scene event and destroys its own entity when that event
 * is raised.
 */
#include "game/state/DestroyOnSceneLoad.h"

#include "game/state/LevelManager.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"

namespace mf {

void DestroyOnSceneLoad::Start() {
  if (!LevelManager::instance) return;  // not in a level scene
  // Remembers the manager that got the handler, so removal goes to that one even if the static
  // instance has changed.
  subscribedTo_ = LevelManager::instance;
  subscribedTo_->onNextSceneLoad.Add(this, &DestroyOnSceneLoad::DestroySelf);
}

void DestroyOnSceneLoad::DestroySelf() {
  if (subscribedTo_) subscribedTo_->onNextSceneLoad.Remove(this, &DestroyOnSceneLoad::DestroySelf);
  world().Destroy(entity());
}

}  // namespace mf

using mf::DestroyOnSceneLoad;
MF_TYPE(DestroyOnSceneLoad, mf::Component) {}
