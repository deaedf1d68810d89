// The main in-level panel of three gold upgrades: the summon (a new unit on the first empty
// slot), the enemy upgrade and the base upgrade. Each button shows its level and price,
// animates on pointer-down by whether it can be bought, buys on release, and can be had for
// a rewarded video while the player is short of gold.
#pragma once

#include "game/core/SummonSettingsObj.h"
#include "game/economy/Upgrade.h"
#include "game/core/UpgradeCostObj.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/AudioSource.h"

namespace mf {

using SummonHandler = Event<>;
using UpgradeHandler = Event<>;

class UpgradeCanvas : public Component {
 public:
  static inline Ref<UpgradeCanvas> instance;
  /// The level's stage goal in gold; the stage bar plugs it in (0 without one).
  static inline int (*stageGoal)() = nullptr;
  /// Shows the merge tutorial; plugged in by a scene's merge tutorial. Unset: none exists.
  static inline void (*showMergeTutorial)() = nullptr;
  // Analytics custom events of the three video purchases.
  static constexpr int kPlayerVideoEvent = 3, kEnemyVideoEvent = 4, kBaseVideoEvent = 5;

  Ref<UpgradeCostObj> upgradeCosts;
  Ref<Upgrade> playerUpgradeSetting;
  Ref<Upgrade> enemyUpgradeSetting;
  Ref<Upgrade> baseUpgradeSetting;
  Ref<SummonSettingsObj> summonSettings;  // what a summon may create
  Ref<AudioSource> upgradeSoundFx;        // played on every completed upgrade
  SummonHandler onSummon;                 // after each summon
  UpgradeHandler onEnemyUpgrade;          // after each enemy upgrade

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Pointer down on a button: "Shake" when it cannot be bought, else "Down".
  void OnUpgradePlayerDown();
  void OnUpgradeEnemyDown();
  void OnUpgradeBaseDown();
  // Click: buy with gold when possible.
  void UpgradePlayer();
  void UpgradeEnemy();
  void UpgradeBase();
  // Rewarded-video buttons: the upgrade for free once the video was watched.
  void PlayerUpgradeRV();
  void EnemyUpgradeRV();
  void BaseUpgradeRV();

  /// Base, summon and enemy buttons, in that order.
  void UpdateAllDisplays();
  void UpdatePlayerDisplay();
  void UpdateEnemyDisplay();
  void UpdateBaseDisplay();

  // The upgrades themselves, without price or availability tests.
  void DoPlayerUpgrade();
  void DoEnemyUpgrade();
  void DoBaseUpgrade();

  /// The template a summon would create now; null without summon settings.
  [[nodiscard]] const Entity* SummonTemplate() const;

  // What the buttons show, from the store and the slots.
  [[nodiscard]] bool EnemyMaxed() const;
  [[nodiscard]] bool BaseMaxed() const;
  /// rvShowThreshold x the stage goal, in 32-bit float, truncated.
  [[nodiscard]] static int VideoThreshold(const Upgrade& u);

 private:
  void PlayUpgradeSound();
  void Trigger(const Ref<Upgrade>& u, const char* name);
  static void Tap();  // the light haptic of the three buttons
  void ShowVideo(void (UpgradeCanvas::*upgrade)(), int analyticsKey);
  /// The enemy and base purchases: not maxed, affordable, and some unit on a slot.
  void BuyWithGold(const Ref<Upgrade>& button, bool maxed, int (UpgradeCostObj::*price)() const,
                   void (UpgradeCanvas::*upgrade)());
};

}  // namespace mf
