// The speed-up hint: shown for a few real seconds the first time the player raises the enemy
// tier to level 2 ("SpeedUpTutShowed", written before it shows).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class SpeedUpTut : public Component {
 public:
  /// The enemy tier level whose upgrade shows the hint.
  static constexpr int kShownAtLevel = 2;

  Ref<Entity> content;           // the hint; hidden in the designer's state
  float showTutDuration = 3.0f;  // seconds of real time the hint stays up

  void Start() override;
  void OnDestroy() override;

  /// Shows the hint for showTutDuration real seconds.
  Routine ShowTutCo();

 private:
  void OnEnemyUpgrade();
};

}  // namespace mf
