// The first-summon hint: visible from the start of the game until the first summon ever,
// then gone for good ("UpgradeTutShowed").
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class BuyWarriorTutCanvas : public Component {
 public:
  Ref<Entity> content;  // the hint; visible in the designer's state

  void Start() override;
  void OnDestroy() override;

 private:
  /// Once per scene: the handler takes itself off the event in its first call.
  void OnSummon();
};

}  // namespace mf
