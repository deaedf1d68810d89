#include "game/settings/DebugCanvas.h"

#include <string>
#include <string_view>

#include "game/core/GameEvents.h"
#include "game/core/UpgradeCostObj.h"
#include "game/core/SaveManager.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace mf {

namespace {

// Writes `prefix` + `value` into the label unless it reads so already: the tier line runs
// every frame and the stage lines at every spawn, and an unchanged line builds no string.
void ShowLine(Text& label, std::string_view prefix, std::string_view value) {
  std::string& t = label.text;
  if (t.size() == prefix.size() + value.size() && t.starts_with(prefix) && t.ends_with(value)) return;
  t.assign(prefix);
  t.append(value);
}

// The spawners' wave lists, shown while the level has a debug panel.
const bool kHearsWaves = [] {
  GameEvents::onWaveList.Add([](const std::string& waveList, bool elite) {
    if (elite) DebugCanvas::ShowEliteEnemyStage(waveList);
    else DebugCanvas::ShowNormalEnemyStage(waveList);
  });
  return true;
}();

}  // namespace

// A later panel's Awake replaces this reference, so the stage lines then go to the newer panel.
void DebugCanvas::Awake() { instance = this; }

void DebugCanvas::Update() {
  if (upgradeTiertext && upgradeCostObj)
    ShowLine(*upgradeTiertext, "upgrade tier level: ", std::to_string(upgradeCostObj->TotalBaseUpgradeLevels()));
}

void DebugCanvas::ShowNormalEnemyStage(const std::string& waveList) {
  if (DebugCanvas* d = instance.get(); d && d->normalEnemyStageText) ShowLine(*d->normalEnemyStageText, "normal enemy: ", waveList);
}

void DebugCanvas::ShowEliteEnemyStage(const std::string& waveList) {
  if (DebugCanvas* d = instance.get(); d && d->eliteEnemyStageText) ShowLine(*d->eliteEnemyStageText, "elite enemy: ", waveList);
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
