// The death of an enemy: the death effect, the kill gold (through the gold panel, so it also
// fills the stage bar) with its coin pop-up, maybe a diamond that flies to the diamond
// counter, a decal at a random turn, and the return to the pool. A pooled enemy is refilled
// whenever it is disabled.
#pragma once

#include "game/battle/HealthController.h"
#include "game/core/BaseUpgradeValuesObj.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class EnemyController : public Component {
 public:
  Ref<BaseUpgradeValuesObj> baseUpgradeValues;  // incomeValues and eliteEnemyGemValues
  Ref<Entity> deathFx, deathFxPoint;            // effect template and where it appears
  Ref<Entity> decal, decalPoint;                // decal template and where it is left
  bool giveGold = true;
  int goldToGive = 1;                           // base gold of the kill
  Ref<Entity> coinFx, coinFxPoint;              // coin pop-up template and the world point it marks
  bool giveDiamond = false;
  int diamondToGive = 1;
  Ref<Entity> diamondFx, diamondFxPoint;        // diamond pop-up template and where it starts
  float diamondFlySpeed = 1000.0f;              // screen pixels per second of scaled time
  float diamondStopDistance = 25.0f;            // screen pixels
  Ref<HealthController> healthController;       // its own, found when created
  bool chanceToDropGem = false;                 // the diamond drops at the elite-enemy gem rate

  void Awake() override;
  void OnDisable() override;

  /// The gold of a kill: ToInt(rvMultiplier × (float)(goldToGive × income)), the int product
  /// saturating, the rest in 32-bit float.
  [[nodiscard]] static int KillGold(int goldToGive, int income, float rvMultiplier);
  /// Whether a roll of 0..99 drops a diamond at the gem value `value` (0.1 is 10 %).
  [[nodiscard]] static bool GemDrops(float value, int roll);

 private:
  void OnDeath(float amount, Entity* sender);
  void CheckToGiveDiamond();
  void ShowCoinPopup(int gold);
  void ShowDiamondPopup();
  Entity* Spawn(const Ref<Entity>& fx, const Ref<Entity>& point, Quat rotation) const;
};

}  // namespace mf
