#include "game/economy/BaseUpgradeCanvas.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/boosts/RVPopupCanvas.h"
#include "game/boosts/SpeedUpCanvas.h"
#include "game/economy/DiamondsCanvas.h"
#include "game/economy/DiamondsRewardCanvas.h"
#include "game/economy/UnitSlots.h"
#include "game/economy/UpgradeCanvas.h"
#include "kit/VelmManager.h"
#include "game/core/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"
#include "platform/ui/Canvas.h"

namespace mf {
namespace {

template <auto List>
size_t CountOf(const BaseUpgradeValuesObj& v) {
  return (v.*List).size();
}
std::string IncomeText(const BaseUpgradeValuesObj& v, size_t i) { return Numbers::IntText(v.incomeValues.at(i)) + "x"; }
std::string BaseUnitText(const BaseUpgradeValuesObj& v, size_t i) { return v.baseUnitValues.at(i); }
std::string ClickPowerText(const BaseUpgradeValuesObj& v, size_t i) {
  return Numbers::ShortestFloatText(v.clockPowerValues.at(i)) + "x";
}
template <auto List>
std::string PercentText(const BaseUpgradeValuesObj& v, size_t i) {
  // 32-bit: 0.15 shows as 15. A value below 0 (no drop at all at that level) shows as +0%,
  // not as a negative chance.
  const float percent = std::max((v.*List).at(i), 0.0f) * 100.0f;
  return "+" + Numbers::ShortestFloatText(percent) + "%";
}

// "{0}" in the current language's text stands for the stage.
std::string LockText(int stage) {
  std::string text = VelmManager::Text("base.locked", "Reach Stage {0} to Unlock.");
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, Numbers::IntText(stage));
  return text;
}

void Show(const Ref<Entity>& e, bool on) {
  if (e) e->SetActive(on);
}
void Show(const Ref<Text>& t, bool on) {
  if (t) t->entity().SetActive(on);
}
void Write(const Ref<Text>& t, std::string s) {
  if (t) t->SetText(std::move(s));
}

}  // namespace

struct BaseUpgradeCanvas::Row {
  // How a row picks its current and next value and its price index from the stored level L.
  enum class Indexing {
    kValue,     // current Clamp(L), next current + 1; maxed once next runs past the values
    kBaseUnit,  // current Clamp(L), next Clamp(L + 1); maxed once L reaches the cost count
  };
  struct State {
    size_t current = 0, next = 0, price = 0;
    bool maxed = false;
  };

  Ref<BaseUpgradeContent> BaseUpgradeCanvas::*widgets;
  int (*level)();
  void (*setLevel)(int);
  std::vector<int> BaseUpgradeCostObj::*costs;
  Ref<FloatList> UpgradeCostObj::*weights;
  Indexing indexing;
  bool stageLock;  // opens only from the row's levelToUnlock on
  size_t (*valueCount)(const BaseUpgradeValuesObj&);
  std::string (*valueText)(const BaseUpgradeValuesObj&, size_t index);

  [[nodiscard]] State StateAt(int level, size_t costCount, size_t valueCount) const {
    State s;
    switch (indexing) {
      case Indexing::kValue:
        s.current = Numbers::ClampIndex(level, valueCount);
        s.next = s.current + 1;
        s.maxed = s.next >= valueCount;
        s.price = Numbers::ClampIndex(level, costCount);
        break;
      case Indexing::kBaseUnit:
        s.current = Numbers::ClampIndex(level, valueCount);
        s.next = Numbers::ClampIndex(Numbers::SaturatingAdd(level, 1), valueCount);
        s.maxed = int64_t(level) >= int64_t(costCount);
        s.price = Numbers::ClampIndex(level, costCount);
        break;
    }
    return s;
  }
};

namespace {
using Panel = BaseUpgradeCanvas;
using Costs = BaseUpgradeCostObj;
using Values = BaseUpgradeValuesObj;
using Indexing = BaseUpgradeCanvas::Row::Indexing;

const BaseUpgradeCanvas::Row kIncomeRow{&Panel::incomeUpgradeSettings, &SaveManager::IncomeLevel,
                                        &SaveManager::SetIncomeLevel, &Costs::incomeUpgradeCosts,
                                        &UpgradeCostObj::goldBaseUpgradeMultiplier, Indexing::kValue, false,
                                        &CountOf<&Values::incomeValues>, &IncomeText};
const BaseUpgradeCanvas::Row kBaseUnitRow{&Panel::baseUnitUpgradeSettings, &SaveManager::BaseUnitLevel,
                                          &SaveManager::SetBaseUnitLevel, &Costs::baseUnitUpgradeCosts,
                                          &UpgradeCostObj::baseUnitUpgradeMultiplier, Indexing::kBaseUnit, false,
                                          &CountOf<&Values::baseUnitValues>, &BaseUnitText};
const BaseUpgradeCanvas::Row kClickPowerRow{&Panel::clickPowerUpgradeSettings, &SaveManager::ClickPowerLevel,
                                            &SaveManager::SetClickPowerLevel, &Costs::clickPowerUpgradeCosts,
                                            &UpgradeCostObj::clickSpeedUpgradeMultiplier, Indexing::kValue, false,
                                            &CountOf<&Values::clockPowerValues>, &ClickPowerText};
const BaseUpgradeCanvas::Row kGemEnemyRateRow{
    &Panel::gemEnemyRateUpgradeSettings, &SaveManager::GemEnemyRateLevel, &SaveManager::SetGemEnemyRateLevel,
    &Costs::gemEnemyRateUpgradeCosts, &UpgradeCostObj::gemEnemyRateUpgradeMultiplier, Indexing::kValue, true,
    &CountOf<&Values::gemEnemyRateValues>, &PercentText<&Values::gemEnemyRateValues>};
const BaseUpgradeCanvas::Row kEnemyRateUpRow{
    &Panel::enemyRateUpUpgradeSettings, &SaveManager::EnemyRateUpLevel, &SaveManager::SetEnemyRateUpLevel,
    &Costs::enemyRateUpUpgradeCosts, &UpgradeCostObj::enemyRateUpUpgradeMultiplier, Indexing::kValue, true,
    &CountOf<&Values::enemyRateUpValues>, &PercentText<&Values::enemyRateUpValues>};
const BaseUpgradeCanvas::Row kEliteEnemyGemRow{
    &Panel::eliteEnemyGemUpgradeSettings, &SaveManager::EliteEnemyGemLevel, &SaveManager::SetEliteEnemyGemLevel,
    &Costs::eliteEnemyGemUpgradeCosts, &UpgradeCostObj::eliteEnemyGemUpgradeMultiplier, Indexing::kValue, true,
    &CountOf<&Values::eliteEnemyGemValues>, &PercentText<&Values::eliteEnemyGemValues>};

const BaseUpgradeCanvas::Row* const kRows[] = {&kIncomeRow,       &kBaseUnitRow,    &kClickPowerRow,
                                               &kGemEnemyRateRow, &kEnemyRateUpRow, &kEliteEnemyGemRow};

// With a value for every level from 0 to the maximum, every row reaches its maximum exactly
// when the purchase stops being possible.
bool ValueListsFit(const BaseUpgradeCanvas& c) {
  if (!c.upgradeCosts || !c.upgradeValues) return true;  // reported on their own
  for (const BaseUpgradeCanvas::Row* row : kRows)
    if (row->valueCount(*c.upgradeValues) != ((*c.upgradeCosts).*row->costs).size() + 1) return false;
  return true;
}

// The display layer of a panel is the canvas on its own entity.
Canvas* OwnCanvas(const Component* panel) { return panel ? panel->GetComponent<Canvas>() : nullptr; }

void Reorder(Canvas* c, int order) {
  if (c) c->SetSortingOrder(order);
}

}  // namespace

void BaseUpgradeCanvas::Awake() { instance = this; }

void BaseUpgradeCanvas::Start() {
  const bool firstStage = SaveManager::CurrentLevel() <= 1;
  Show(lockImg, firstStage);
  Show(reachStage2Text, firstStage);
  if (VelmManager* kit = VelmManager::instance.get()) kit->onLanguageChange.Add(this, &BaseUpgradeCanvas::UpdateAllDisplay);
}

void BaseUpgradeCanvas::OnDestroy() {
  if (VelmManager* kit = VelmManager::instance.get()) kit->onLanguageChange.Remove(this, &BaseUpgradeCanvas::UpdateAllDisplay);
}

void BaseUpgradeCanvas::OpenContent() {
  if (SaveManager::CurrentLevel() == 1) return;
  if (!open_)
    if (Canvas* own = OwnCanvas(this)) Reorder(own, Numbers::SaturatingAdd(own->sortingOrder, 1));
  open_ = true;
  Reorder(OwnCanvas(DiamondsCanvas::instance.get()), 5);
  Show(content, true);
  UpdateAllDisplay();
  StartRoutine("ScrollToTopCo", ScrollToTopCo());
}

Routine BaseUpgradeCanvas::ScrollToTopCo() {
  co_await WaitForEndOfFrame();  // after the list was laid out with its rows shown
  if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1.0f);
}

void BaseUpgradeCanvas::CloseContent() {
  if (open_)
    if (Canvas* own = OwnCanvas(this)) Reorder(own, Numbers::SaturatingSub(own->sortingOrder, 1));
  open_ = false;
  Reorder(OwnCanvas(DiamondsCanvas::instance.get()), 1);
  if (DiamondsRewardCanvas::instance) DiamondsRewardCanvas::instance->EndPause();  // the level reward's pause
  Engine::Current().freeze().Request(1);
  // A running speed boost owns the speed-up until it ends.
  const bool boosting = RVPopupCanvas::instance && RVPopupCanvas::instance->SpeedBoostRunning();
  if (SpeedUpCanvas::instance && !boosting) SpeedUpCanvas::instance->ClearDisabled();
  Show(content, false);
}

void BaseUpgradeCanvas::Purchase(const Row& row) {
  const std::vector<int>& costs = (*upgradeCosts).*row.costs;
  const int level = row.level();
  if (int64_t(level) >= int64_t(costs.size())) return;  // maxed
  const int price = costs.at(Numbers::ClampIndex(level, costs.size()));
  if (SaveManager::CurrentDiamonds() < price) return;
  DiamondsCanvas& diamonds = *DiamondsCanvas::instance;  // absent: refused before anything is written
  const FloatList& weights = *((*upgradeCostObj).*row.weights);
  SaveManager::AllUpgradeDeficit();
  diamonds.TakeDiamonds(price);
  row.setLevel(Numbers::SaturatingAdd(level, 1));
  UpdateAllDisplay();
  if (UpgradeCanvas::instance) UpgradeCanvas::instance->UpdateAllDisplays();  // the gold prices may have changed
  if (&row == &kBaseUnitRow && UnitSlots::instance) UnitSlots::instance->UpgradeAllToLowestBase();
  SaveManager::SetTotalBaseLevels(SaveManager::TotalBaseLevels() + weights.Clamped(level));
}

void BaseUpgradeCanvas::Refresh(const Row& row) {
  BaseUpgradeContent& w = *(this->*row.widgets);
  const BaseUpgradeValuesObj& values = *upgradeValues;
  const std::vector<int>& costs = (*upgradeCosts).*row.costs;
  const int level = row.level();
  if (row.stageLock) {
    const bool locked = SaveManager::CurrentLevel() < w.levelToUnlock;
    Show(w.lockedContent, locked);
    Show(w.unlockedContent, !locked);
    Show(w.lockedText, locked);
    if (locked) Write(w.lockedText, LockText(w.levelToUnlock));
  }
  Show(w.levelContent, true);
  Write(w.levelText, VelmManager::Text("base.level", "Lv") + " " + Numbers::IntText(Numbers::SaturatingAdd(level, 1)));
  Show(w.levelValueContent, true);
  const Row::State s = row.StateAt(level, costs.size(), row.valueCount(values));
  Write(w.currentValue, row.valueText(values, s.current));
  Show(w.maxedContent, s.maxed);
  if (s.maxed) {
    // The next value and the arrow stay hidden from now on.
    Show(w.nextValue, false);
    Show(w.arrowContent, false);
    Write(w.costText, VelmManager::Text("base.max", "MAX"));
    Show(w.costDisabledContent, true);
    Show(w.costEnabledContent, false);
    return;
  }
  Write(w.nextValue, row.valueText(values, s.next));
  const int price = costs.at(s.price);
  const bool affordable = SaveManager::CurrentDiamonds() >= price;
  Show(w.costDisabledContent, !affordable);
  Show(w.costEnabledContent, affordable);
  Write(w.costText, Numbers::IntText(price));
}

void BaseUpgradeCanvas::UpgradeIncome() { Purchase(kIncomeRow); }
void BaseUpgradeCanvas::UpgradeBaseUnit() { Purchase(kBaseUnitRow); }
void BaseUpgradeCanvas::UpgradeClickPower() { Purchase(kClickPowerRow); }
void BaseUpgradeCanvas::UpgradeGemEnemyRate() { Purchase(kGemEnemyRateRow); }
void BaseUpgradeCanvas::UpgradeEnemyRateUp() { Purchase(kEnemyRateUpRow); }
void BaseUpgradeCanvas::UpgradeEliteEnemyGem() { Purchase(kEliteEnemyGemRow); }

void BaseUpgradeCanvas::UpdateAllDisplay() {
  for (const Row* row : kRows) Refresh(*row);
}
void BaseUpgradeCanvas::UpdateIncomeDisplay() { Refresh(kIncomeRow); }
void BaseUpgradeCanvas::UpdateBaseUnitDisplay() { Refresh(kBaseUnitRow); }
void BaseUpgradeCanvas::UpdateClickPowerDisplay() { Refresh(kClickPowerRow); }
void BaseUpgradeCanvas::UpdateGemEnemyRateDisplay() { Refresh(kGemEnemyRateRow); }
void BaseUpgradeCanvas::UpdateEnemyRateUpDisplay() { Refresh(kEnemyRateUpRow); }
void BaseUpgradeCanvas::UpdateEliteEnemyGemDisplay() { Refresh(kEliteEnemyGemRow); }

}  // namespace mf

using mf::BaseUpgradeCanvas;
MF_TYPE(BaseUpgradeCanvas, mf::Component) {
  t.Field("content", &BaseUpgradeCanvas::content);
  t.Field("lockImg", &BaseUpgradeCanvas::lockImg);
  t.Field("reachStage2Text", &BaseUpgradeCanvas::reachStage2Text);
  t.Field("upgradeCosts", &BaseUpgradeCanvas::upgradeCosts);
  t.Field("upgradeValues", &BaseUpgradeCanvas::upgradeValues);
  t.Field("incomeUpgradeSettings", &BaseUpgradeCanvas::incomeUpgradeSettings);
  t.Field("baseUnitUpgradeSettings", &BaseUpgradeCanvas::baseUnitUpgradeSettings);
  t.Field("clickPowerUpgradeSettings", &BaseUpgradeCanvas::clickPowerUpgradeSettings);
  t.Field("gemEnemyRateUpgradeSettings", &BaseUpgradeCanvas::gemEnemyRateUpgradeSettings);
  t.Field("enemyRateUpUpgradeSettings", &BaseUpgradeCanvas::enemyRateUpUpgradeSettings);
  t.Field("eliteEnemyGemUpgradeSettings", &BaseUpgradeCanvas::eliteEnemyGemUpgradeSettings);
  t.Field("scrollRect", &BaseUpgradeCanvas::scrollRect);
  t.Field("upgradeCostObj", &BaseUpgradeCanvas::upgradeCostObj);
  t.Check("upgradeCosts", "a BaseUpgradeCostObj asset", [](const BaseUpgradeCanvas& c) { return bool(c.upgradeCosts); });
  t.Check("upgradeValues", "a BaseUpgradeValuesObj asset", [](const BaseUpgradeCanvas& c) { return bool(c.upgradeValues); });
  t.Check("upgradeCostObj", "an UpgradeCostObj asset", [](const BaseUpgradeCanvas& c) { return bool(c.upgradeCostObj); });
  for (auto [name, row] : {std::pair{"incomeUpgradeSettings", &BaseUpgradeCanvas::incomeUpgradeSettings},
                           {"baseUnitUpgradeSettings", &BaseUpgradeCanvas::baseUnitUpgradeSettings},
                           {"clickPowerUpgradeSettings", &BaseUpgradeCanvas::clickPowerUpgradeSettings},
                           {"gemEnemyRateUpgradeSettings", &BaseUpgradeCanvas::gemEnemyRateUpgradeSettings},
                           {"enemyRateUpUpgradeSettings", &BaseUpgradeCanvas::enemyRateUpUpgradeSettings},
                           {"eliteEnemyGemUpgradeSettings", &BaseUpgradeCanvas::eliteEnemyGemUpgradeSettings}})
    t.Check(name, "a row with a BaseUpgradeContent", [row = row](const BaseUpgradeCanvas& c) { return bool(c.*row); });
  t.Check("upgradeValues",
          "every value list exactly one entry longer than the matching cost list of upgradeCosts",
          [](const BaseUpgradeCanvas& c) { return mf::ValueListsFit(c); });
  t.Method("OpenContent", &BaseUpgradeCanvas::OpenContent);
  t.Method("CloseContent", &BaseUpgradeCanvas::CloseContent);
  t.Method("UpgradeIncome", &BaseUpgradeCanvas::UpgradeIncome);
  t.Method("UpgradeBaseUnit", &BaseUpgradeCanvas::UpgradeBaseUnit);
  t.Method("UpgradeClickPower", &BaseUpgradeCanvas::UpgradeClickPower);
  t.Method("UpgradeGemEnemyRate", &BaseUpgradeCanvas::UpgradeGemEnemyRate);
  t.Method("UpgradeEnemyRateUp", &BaseUpgradeCanvas::UpgradeEnemyRateUp);
  t.Method("UpgradeEliteEnemyGem", &BaseUpgradeCanvas::UpgradeEliteEnemyGem);
  t.Method("UpdateAllDisplay", &BaseUpgradeCanvas::UpdateAllDisplay);
  t.Method("UpdateIncomeDisplay", &BaseUpgradeCanvas::UpdateIncomeDisplay);
  t.Method("UpdateBaseUnitDisplay", &BaseUpgradeCanvas::UpdateBaseUnitDisplay);
  t.Method("UpdateClickPowerDisplay", &BaseUpgradeCanvas::UpdateClickPowerDisplay);
  t.Method("UpdateGemEnemyRateDisplay", &BaseUpgradeCanvas::UpdateGemEnemyRateDisplay);
  t.Method("UpdateEnemyRateUpDisplay", &BaseUpgradeCanvas::UpdateEnemyRateUpDisplay);
  t.Method("UpdateEliteEnemyGemDisplay", &BaseUpgradeCanvas::UpdateEliteEnemyGemDisplay);
}
