// The panel of the permanent upgrades bought with diamonds (income, base unit, click power,
// gem-enemy rate, enemy rate up, elite-enemy gem, and any further row placed in its list):
// one scrolling list of rows, each reading its level, lists and format from its own
// placement, the last three opened from a designer-set stage on. It cannot be opened in
// stage 1. Closing
// it resumes the game, which ends the pause the level reward panel started, unless
// another freeze (the win panel, a video on screen) holds the game.
#pragma once

#include <vector>

#include "game/economy/BaseUpgradeContent.h"
#include "game/core/BaseUpgradeCostObj.h"
#include "game/core/BaseUpgradeValuesObj.h"
#include "game/core/UpgradeCostObj.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/ScrollView.h"

namespace mf {

class BaseUpgradeCanvas : public Component {
 public:
  static inline Ref<BaseUpgradeCanvas> instance;

  Ref<Entity> content;          // the panel's root
  Ref<Entity> lockImg;          // the lock on the panel's opener during stage 1
  Ref<Entity> reachStage2Text;
  Ref<BaseUpgradeCostObj> upgradeCosts;    // diamond prices by level
  Ref<BaseUpgradeValuesObj> upgradeValues;  // effects by level
  Ref<BaseUpgradeContent> incomeUpgradeSettings;
  Ref<BaseUpgradeContent> baseUnitUpgradeSettings;
  Ref<BaseUpgradeContent> clickPowerUpgradeSettings;
  Ref<BaseUpgradeContent> gemEnemyRateUpgradeSettings;
  Ref<BaseUpgradeContent> enemyRateUpUpgradeSettings;
  Ref<BaseUpgradeContent> eliteEnemyGemUpgradeSettings;
  Ref<ScrollView> scrollRect;        // the scrolling list of rows
  Ref<UpgradeCostObj> upgradeCostObj;  // the six tier weight lists

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Outside stage 1: brings the panel (and the diamond counter) to the front, shows it with
  /// every row refreshed and scrolls to the top at the end of the frame.
  void OpenContent();
  /// Puts the panel and the diamond counter back, ends the level reward's freeze, resumes
  /// the game (time scale 1, speed-up on) unless another freeze holds it, and hides the
  /// panel. Opening or closing twice in a row moves the display layers once.
  void CloseContent();

  // Purchases: lower the three gold-upgrade deficits, take the diamonds, raise the level,
  // refresh, and add the level's tier weight. Nothing happens when maxed or unaffordable.
  void UpgradeIncome();
  void UpgradeBaseUnit();
  void UpgradeClickPower();
  void UpgradeGemEnemyRate();
  void UpgradeEnemyRateUp();
  void UpgradeEliteEnemyGem();

  /// Refreshes every row: the six above in their order, then any other row of the panel.
  void UpdateAllDisplay();
  void UpdateIncomeDisplay();
  void UpdateBaseUnitDisplay();
  void UpdateClickPowerDisplay();
  void UpdateGemEnemyRateDisplay();
  void UpdateEnemyRateUpDisplay();
  void UpdateEliteEnemyGemDisplay();

  /// Buys the row's next level: nothing happens when it is maxed or unaffordable.
  void Purchase(BaseUpgradeContent& row);
  /// Fills in the row's level, values, price and stage lock.
  void Refresh(BaseUpgradeContent& row);
  /// The rows of the panel: the six fields in order, then the other rows under `content`.
  [[nodiscard]] std::vector<BaseUpgradeContent*> Rows() const;

 private:
  Routine ScrollToTopCo();

  bool open_ = false;  // the display layers are raised
};

}  // namespace mf
