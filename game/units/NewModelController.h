// On some unit templates: switches the unit from its old look to its new look (models,
// projectile points, animation rig) on its first frame.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class NewModelController : public Component {
 public:
  std::vector<Ref<Entity>> oldModels;
  std::vector<Ref<Entity>> newModels;
  Ref<Entity> oldProjectilePoint;  // throw point of a single-projectile weapon, old look
  Ref<Entity> newProjectilePoint;
  std::string oldAvatar;           // animation rig of each look
  std::string newAvatar;
  std::vector<Ref<Entity>> oldProjectilePoints;  // throw points of a multi-projectile weapon
  std::vector<Ref<Entity>> newProjectilePoints;

  void Awake() override;
  void Start() override;

 private:
  void ShowNewModels();
  void ShowOldModels();

  Ref<Animator> anim;
};

}  // namespace mf
