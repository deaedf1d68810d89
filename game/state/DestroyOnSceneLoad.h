// Marks its entity for destruction when the level advances (before the next scene loads).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class LevelManager;

class DestroyOnSceneLoad : public Component {
 public:
  void Start() override;

 private:
  void DestroySelf();
  Ref<LevelManager> subscribedTo_;
};

}  // namespace mf
