/*
 * Writes debug labels and forwards the currency buttons. Awake publishes the static instance
 * through which the two stage functions find their labels, while Update rewrites the tier label
 * from the upgrade asset. The buttons go through hooks on SaveManager, so this class needs no
 * reference to a currency panel.
 */
#include "game/settings/DebugCanvas.h"

#include <string>

#include "game/economy/UpgradeCostObj.h"
#include "game/state/SaveManager.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace mf {

// A later panel's Awake replaces this reference, so the stage lines then go to the newer panel.
void DebugCanvas::Awake() { instance = this; }

void DebugCanvas::Update() {
  if (upgradeTiertext && upgradeCostObj)
    upgradeTiertext->text = "upgrade tier level: " + std::to_string(upgradeCostObj->TotalBaseUpgradeLevels());
}

void DebugCanvas::ShowNormalEnemyStage(const std::string& waveList) {
  if (DebugCanvas* d = instance.get(); d && d->normalEnemyStageText) d->normalEnemyStageText->text = "normal enemy: " + waveList;
}

void DebugCanvas::ShowEliteEnemyStage(const std::string& waveList) {
  if (DebugCanvas* d = instance.get(); d && d->eliteEnemyStageText) d->eliteEnemyStageText->text = "elite enemy: " + waveList;
}

void DebugCanvas::AddGold() {
  // While the hook is unset the button does nothing; no gold is stored as a substitute.
  if (SaveManager::addGoldThroughPanel) SaveManager::addGoldThroughPanel(kGoldGift);
}

void DebugCanvas::AddGem() {
  if (SaveManager::addDiamondsThroughPanel) SaveManager::addDiamondsThroughPanel(kGemGift);
}

}  // namespace mf

using mf::DebugCanvas;
MF_TYPE(DebugCanvas, mf::Component) {
  t.Field("upgradeTiertext", &DebugCanvas::upgradeTiertext);
  t.Field("normalEnemyStageText", &DebugCanvas::normalEnemyStageText);
  t.Field("eliteEnemyStageText", &DebugCanvas::eliteEnemyStageText);
  t.Field("upgradeCostObj", &DebugCanvas::upgradeCostObj);
  t.Method("AddGold", &DebugCanvas::AddGold);
  t.Method("AddGem", &DebugCanvas::AddGem);
  // The text labels have no such check: each is optional and is tested before it is written.
  t.Check("upgradeCostObj", "an UpgradeCostObj asset", [](const DebugCanvas& d) { return bool(d.upgradeCostObj); });
}
