// The stage goal and the progress bar: the scene's base goal is scaled by the player's
// permanent upgrades when created; every gold gain counts toward it (spending does not) and
// the first gain that reaches it wins the level. It hears the gains from the gold panel.
#pragma once

#include "game/core/FloatList.h"
#include "game/core/UpgradeCostObj.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mf {

class LevelProgressCanvas : public Component {
 public:
  static inline Ref<LevelProgressCanvas> instance;

  Ref<Text> stageText;             // "Stage 12"
  Ref<Text> progressText;          // "1.2k/1k"
  Ref<Image> progressBar;          // fill = progress / goal
  int progressRequiredAmount = 1000;  // gold: the base goal, the scaled goal once created
  Ref<FloatList> multiplier;       // goal multipliers by the player's upgrade standing
  Ref<UpgradeCostObj> upgradeCostObj;  // the tier under the "UpgradeTier" sample

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Counts `amount` gold toward the goal unless the level is won; declares the win when
  /// reached. Every gold gain of the gold panel arrives here.
  void AddProgress(int amount);
  void UpdateDisplay();

  /// The goal for base goal `base` and the player's standing (upgrades), clamped into the list.
  [[nodiscard]] static int ScaledGoal(int base, const FloatList& multiplier, int standing);
};

}  // namespace mf
