/*
 * Sells permanent upgrades for diamonds and draws their rows, working from list names held by each
 * row instead of separate code per upgrade. Refresh and Purchase both start from the stored level
 * and use it as an index into lists found by name through reflection; Refresh turns the result
 * into widget states, while Purchase writes the store and then redraws the panel and the gold
 * prices. Opening and closing shift the panel's display layer, with open_ keeping the two in
 * balance, and closing also releases the reward panel's pause. The type registration at the end
 * checks that the lists fit together, which the indexing relies on.
 */
#include "game/economy/BaseUpgradeCanvas.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/boosts/RVPopupCanvas.h"
#include "game/boosts/SpeedUpCanvas.h"
#include "game/economy/DiamondsCanvas.h"
#include "game/economy/DiamondsRewardCanvas.h"
#include "game/economy/UnitSlots.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/core/FloatList.h"
#include "kit/VelmManager.h"
#include "game/core/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"
#include "platform/ui/Canvas.h"

namespace mf {
namespace {

// A row names its lists by their field names in the panel's assets, so a row placed with
// other names needs no code of its own.
const FieldInfo* ListField(const Object& asset, const std::string& name) {
  // A field without a write function can't be turned into JSON, so it counts as missing, just like
  // an unknown name.
  const FieldInfo* f = asset.type().FindField(name);
  return f && f->write ? f : nullptr;
}
// Falls back to an empty array for an unknown name or a field that isn't a list, so callers test
// for emptiness and needn't handle other JSON kinds.
nlohmann::json ListValues(const Object& asset, const std::string& name) {
  const FieldInfo* f = ListField(asset, name);
  nlohmann::json list = f ? f->write(asset) : nlohmann::json::array();
  return list.is_array() ? list : nlohmann::json::array();
}
// The size of the result doubles as the row's maximum level: with 3 prices, a purchase is possible
// at levels 0, 1 and 2, and level 3 is the top. Entries that aren't integers are dropped, which
// would shift later prices down a level; CostListsWrong reports such a list.
std::vector<int> CostsOf(const BaseUpgradeCostObj& prices, const BaseUpgradeContent& row) {
  std::vector<int> costs;
  for (const nlohmann::json& v : ListValues(prices, row.costList))
    if (v.is_number_integer()) costs.push_back(v.get<int>());
  return costs;
}
// Follows a reference field to its target, unlike the price and value lists, which are read as
// JSON. Null stands for an unknown name, a field that can't be followed or a target that isn't a
// FloatList, so callers must test for it.
const FloatList* WeightsOf(const UpgradeCostObj& costs, const BaseUpgradeContent& row) {
  const FieldInfo* f = costs.type().FindField(row.weightList);
  return f && f->follow ? dynamic_cast<const FloatList*>(f->follow(costs)) : nullptr;
}

// The JSON type picks the number's form and the format adds the decoration: 2 with "Multiplier"
// gives "2x", and 0.15 with "Percent" gives "+15%".
std::string ValueText(const nlohmann::json& v, const std::string& format) {
  std::string text;
  if (v.is_string()) {
    text = v.get<std::string>();
  } else if (v.is_number_integer() && format != "Percent") {
    // Whole percentages don't come here, because they too need the scaling by 100: 1 must show as
    // "+100%".
    text = Numbers::IntText(v.get<int>());
  } else if (v.is_number()) {
    // 32-bit: 0.15 shows as 15. A chance below 0 (no drop at all at that level) shows as +0%,
    // not as a negative chance.
    const float x = v.get<float>();
    text = Numbers::ShortestFloatText(format == "Percent" ? std::max(x, 0.0f) * 100.0f : x);
  }
  if (format == "Multiplier") return text + "x";
  if (format == "Percent") return "+" + text + "%";
  return text;
}

// How a row picks its current and next value and its price index from the stored level L:
// current Clamp(L), and next current + 1, maxed once next runs past the values; a row that
// upgrades the board instead stops its next value at the list's end, maxed once L reaches
// the cost count.
struct RowState {
  size_t current = 0, next = 0, price = 0;
  bool maxed = false;
};
// With 3 prices and 4 values, level 1 gives current 1, next 2 and price 1. At level 3 an ordinary
// row has next 4, past the last value, while a board row has next held at 3 and a level equal to
// the price count; both are maxed.
RowState StateAt(const BaseUpgradeContent& row, int level, size_t costCount, size_t valueCount) {
  RowState s;
  s.current = Numbers::ClampIndex(level, valueCount);
  s.price = Numbers::ClampIndex(level, costCount);
  if (row.upgradesBoard) {
    s.next = Numbers::ClampIndex(Numbers::SaturatingAdd(level, 1), valueCount);
    // Compared as signed 64-bit, because a negative stored level converted to size_t would become
    // huge and read as maxed.
    s.maxed = int64_t(level) >= int64_t(costCount);
  } else {
    // Not clamped: a next equal to valueCount is what marks the maximum, so it mustn't be used as
    // an index before maxed is tested.
    s.next = s.current + 1;
    s.maxed = s.next >= valueCount;
  }
  return s;
}

// "{0}" in the current language's text stands for the stage.
std::string LockText(int stage) {
  std::string text = VelmManager::Text("base.locked", "Reach Stage {0} to Unlock.");
  // Replaces the first placeholder alone; a translation without one is shown unchanged.
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, Numbers::IntText(stage));
  return text;
}

// An unset widget is skipped, so a row may be placed without parts such as the maximum badge.
void Show(const Ref<Entity>& e, bool on) {
  if (e) e->SetActive(on);
}
void Show(const Ref<Text>& t, bool on) {
  if (t) t->entity().SetActive(on);
}
void Write(const Ref<Text>& t, std::string s) {
  if (t) t->SetText(std::move(s));
}

std::string RowName(const BaseUpgradeContent& row) { return "row " + row.entity().name() + ": "; }

// What is wrong with the rows' lists in the panel's assets, or "".
std::string CostListsWrong(const BaseUpgradeCanvas& c) {
  if (!c.upgradeCosts) return "";  // reported on its own
  for (const BaseUpgradeContent* row : c.Rows()) {
    const FieldInfo* f = ListField(*c.upgradeCosts, row->costList);
    const nlohmann::json list = f ? f->write(*c.upgradeCosts) : nlohmann::json();
    // The emptiness test is needed because all_of is true for an empty list, and Refresh takes a
    // price from this list by index.
    const bool ints = list.is_array() && !list.empty() &&
                      std::all_of(list.begin(), list.end(), [](const nlohmann::json& v) { return v.is_number_integer(); });
    // The message names what is expected, as the Check texts of the type registration do, and
    // covers just the first bad row.
    if (!ints)
      return RowName(*row) + "costList " + "\"" + row->costList + "\" naming a list of prices in " +
             c.upgradeCosts->type().name;
  }
  return "";
}
std::string ValueListsWrong(const BaseUpgradeCanvas& c) {
  if (!c.upgradeCosts || !c.upgradeValues) return "";  // reported on their own
  for (const BaseUpgradeContent* row : c.Rows()) {
    const FieldInfo* f = ListField(*c.upgradeValues, row->valueList);
    const nlohmann::json values = f ? f->write(*c.upgradeValues) : nlohmann::json();
    if (!values.is_array() || values.empty())
      return RowName(*row) + "valueList \"" + row->valueList + "\" naming a list of " +
             c.upgradeValues->type().name;
    // With a value for every level from 0 to the maximum, every row reaches its maximum
    // exactly when the purchase stops being possible.
    const size_t costs = CostsOf(*c.upgradeCosts, *row).size();
    // For 3 prices there must be 4 values, for levels 0 to 3. With 3 values an ordinary row would
    // read as maxed at level 2 while Purchase still sold a level.
    if (values.size() != costs + 1)
      return "every value list exactly one entry longer than the matching cost list of upgradeCosts (" +
             RowName(*row) + row->valueList + " has " + std::to_string(values.size()) + ", " + row->costList +
             " " + std::to_string(costs) + ")";
  }
  return "";
}
// Purchase returns without selling when WeightsOf finds nothing, so a wrong name here would leave
// the row with a button that does nothing.
std::string WeightListsWrong(const BaseUpgradeCanvas& c) {
  if (!c.upgradeCostObj) return "";  // reported on its own
  for (const BaseUpgradeContent* row : c.Rows())
    if (!WeightsOf(*c.upgradeCostObj, *row))
      return RowName(*row) + "weightList \"" + row->weightList + "\" naming a FloatList of " +
             c.upgradeCostObj->type().name;
  return "";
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
  // The rows hold finished text, so a language change needs a full refresh.
  if (VelmManager* kit = VelmManager::instance.get()) kit->onLanguageChange.Add(this, &BaseUpgradeCanvas::UpdateAllDisplay);
}

// Pairs with the Add in Start; without it the kit would keep a callback to a destroyed panel.
void BaseUpgradeCanvas::OnDestroy() {
  if (VelmManager* kit = VelmManager::instance.get()) kit->onLanguageChange.Remove(this, &BaseUpgradeCanvas::UpdateAllDisplay);
}

// Refuses in stage 1 before anything changes. A repeated call while open refreshes and scrolls
// again but leaves the panel's layer where it is.
void BaseUpgradeCanvas::OpenContent() {
  if (SaveManager::CurrentLevel() == 1) return;
  // The shift is relative, so it must happen once per opening: from order 3 a second raise would
  // give 5, and a single close would then end at 4.
  if (!open_)
    if (Canvas* own = OwnCanvas(this)) Reorder(own, Numbers::SaturatingAdd(own->sortingOrder, 1));
  open_ = true;
  // A fixed order, unlike the panel's relative shift, so repeated calls don't add up; CloseContent
  // sets it to 1.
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
  // The pause is released before normal speed is requested, because a freeze still held would keep
  // the game stopped.
  if (DiamondsRewardCanvas::instance) DiamondsRewardCanvas::instance->EndPause();  // the level reward's pause
  Engine::Current().freeze().Request(1);
  // A running speed boost owns the speed-up until it ends.
  const bool boosting = RVPopupCanvas::instance && RVPopupCanvas::instance->SpeedBoostRunning();
  // Lifts the Disable that DiamondsRewardCanvas::Start puts on the speed-up.
  if (SpeedUpCanvas::instance && !boosting) SpeedUpCanvas::instance->ClearDisabled();
  Show(content, false);
}

// The pointers aren't owned and are gathered anew on each call, so a row added under content is
// picked up by the next refresh.
std::vector<BaseUpgradeContent*> BaseUpgradeCanvas::Rows() const {
  std::vector<BaseUpgradeContent*> rows;
  for (const Ref<BaseUpgradeContent>* field :
       {&incomeUpgradeSettings, &baseUnitUpgradeSettings, &clickPowerUpgradeSettings, &gemEnemyRateUpgradeSettings,
        &enemyRateUpUpgradeSettings, &eliteEnemyGemUpgradeSettings})
    if (BaseUpgradeContent* row = field->get(); row && std::find(rows.begin(), rows.end(), row) == rows.end())
      rows.push_back(row);
  // Inactive children count as well, because the panel is refreshed while still hidden, as when
  // the reward panel calls UpdateAllDisplay before OpenContent. The find test keeps a named row
  // that also sits under content from being listed twice.
  if (content)
    for (BaseUpgradeContent* row : content->GetComponentsInChildren<BaseUpgradeContent>(/*includeInactive=*/true))
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  return rows;
}

// The refusals come before the first write, so a refused purchase leaves the store untouched.
// After them the order counts: the deficits are handled while the old level is still stored, and
// the displays and the board are updated once the new one is.
void BaseUpgradeCanvas::Purchase(BaseUpgradeContent& row) {
  const std::vector<int> costs = CostsOf(*upgradeCosts, row);
  const int level = SaveManager::UpgradeLevel(row.levelKey);
  // With 3 prices level 3 stops here; with an empty list level 0 already does, before a price is
  // looked up.
  if (int64_t(level) >= int64_t(costs.size())) return;  // maxed
  const int price = costs.at(Numbers::ClampIndex(level, costs.size()));
  // Must be tested here because TakeDiamonds gives no sign when the balance is short: it would
  // take nothing and the level would still rise.
  if (SaveManager::CurrentDiamonds() < price) return;
  DiamondsCanvas& diamonds = *DiamondsCanvas::instance;  // absent: refused before anything is written
  const FloatList* weights = WeightsOf(*upgradeCostObj, row);
  if (!weights) return;  // a load error: the row names no tier-weight list
  SaveManager::AllUpgradeDeficit();
  diamonds.TakeDiamonds(price);
  SaveManager::SetUpgradeLevel(row.levelKey, Numbers::SaturatingAdd(level, 1));
  // The whole panel is redrawn because the diamonds spent may leave other rows unaffordable too.
  UpdateAllDisplay();
  if (UpgradeCanvas::instance) UpgradeCanvas::instance->UpdateAllDisplays();  // the gold prices may have changed
  if (row.upgradesBoard && UnitSlots::instance) UnitSlots::instance->UpgradeAllToLowestBase();
  // The local level is still the one from before the purchase, which fits weight lists kept by
  // level - 1: going from 2 to 3 adds entry 2.
  SaveManager::SetTotalBaseLevels(SaveManager::TotalBaseLevels() + weights->Clamped(level));
}

// A stage lock doesn't end the refresh: level, value and price are filled in for a locked row too.
void BaseUpgradeCanvas::Refresh(BaseUpgradeContent& w) {
  const nlohmann::json values = ListValues(*upgradeValues, w.valueList);
  const std::vector<int> costs = CostsOf(*upgradeCosts, w);
  const int level = SaveManager::UpgradeLevel(w.levelKey);
  // With levelToUnlock 0 the lock widgets stay as placed. With 5, stage 4 is locked and stage 5 is
  // open.
  if (w.levelToUnlock > 0) {
    const bool locked = SaveManager::CurrentLevel() < w.levelToUnlock;
    Show(w.lockedContent, locked);
    Show(w.unlockedContent, !locked);
    Show(w.lockedText, locked);
    if (locked) Write(w.lockedText, LockText(w.levelToUnlock));
  }
  Show(w.levelContent, true);
  // The stored level counts purchases from 0, so a row not yet bought shows as level 1.
  Write(w.levelText, VelmManager::Text("base.level", "Lv") + " " + Numbers::IntText(Numbers::SaturatingAdd(level, 1)));
  Show(w.levelValueContent, true);
  if (values.empty()) return;  // a load error: the row names no value list
  const RowState s = StateAt(w, level, costs.size(), values.size());
  Write(w.currentValue, ValueText(values.at(s.current), w.valueFormat));
  Show(w.maxedContent, s.maxed);
  // Leaves before s.next is used, which for an ordinary row is now one past the last value and
  // would make at() throw.
  if (s.maxed) {
    // The next value and the arrow stay hidden from now on.
    Show(w.nextValue, false);
    Show(w.arrowContent, false);
    Write(w.costText, VelmManager::Text("base.max", "MAX"));
    Show(w.costDisabledContent, true);
    Show(w.costEnabledContent, false);
    return;
  }
  Write(w.nextValue, ValueText(values.at(s.next), w.valueFormat));
  // Needs at least one price, which the upgradeCosts rule demands.
  const int price = costs.at(s.price);
  // Same comparison as in Purchase, so the button's look and the sale agree when the balance
  // equals the price exactly.
  const bool affordable = SaveManager::CurrentDiamonds() >= price;
  Show(w.costDisabledContent, !affordable);
  Show(w.costEnabledContent, affordable);
  Write(w.costText, Numbers::IntText(price));
}

// Fixed entry points for the six named rows; other rows buy through BaseUpgradeContent::Upgrade.
// The fields are used without a null test and rely on the Check calls below.
void BaseUpgradeCanvas::UpgradeIncome() { Purchase(*incomeUpgradeSettings); }
void BaseUpgradeCanvas::UpgradeBaseUnit() { Purchase(*baseUnitUpgradeSettings); }
void BaseUpgradeCanvas::UpgradeClickPower() { Purchase(*clickPowerUpgradeSettings); }
void BaseUpgradeCanvas::UpgradeGemEnemyRate() { Purchase(*gemEnemyRateUpgradeSettings); }
void BaseUpgradeCanvas::UpgradeEnemyRateUp() { Purchase(*enemyRateUpUpgradeSettings); }
void BaseUpgradeCanvas::UpgradeEliteEnemyGem() { Purchase(*eliteEnemyGemUpgradeSettings); }

// Goes through Rows, which skips unset fields, whereas the single-row updates below need theirs to
// be set.
void BaseUpgradeCanvas::UpdateAllDisplay() {
  for (BaseUpgradeContent* row : Rows()) Refresh(*row);
}
void BaseUpgradeCanvas::UpdateIncomeDisplay() { Refresh(*incomeUpgradeSettings); }
void BaseUpgradeCanvas::UpdateBaseUnitDisplay() { Refresh(*baseUnitUpgradeSettings); }
void BaseUpgradeCanvas::UpdateClickPowerDisplay() { Refresh(*clickPowerUpgradeSettings); }
void BaseUpgradeCanvas::UpdateGemEnemyRateDisplay() { Refresh(*gemEnemyRateUpgradeSettings); }
void BaseUpgradeCanvas::UpdateEnemyRateUpDisplay() { Refresh(*enemyRateUpUpgradeSettings); }
void BaseUpgradeCanvas::UpdateEliteEnemyGemDisplay() { Refresh(*eliteEnemyGemUpgradeSettings); }

}  // namespace mf

using mf::BaseUpgradeCanvas;
// Check tests that a reference is set, while Rule returns a description of what is wrong, or an
// empty text. The three rules pass when their asset is missing and leave that report to the Check,
// so one cause doesn't give two messages.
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
  // Writing out std::pair for the first entry fixes the element type for the braced ones after it.
  // The lambda copies row through an init-capture because C++17 doesn't allow a structured binding
  // to be captured directly.
  for (auto [name, row] : {std::pair{"incomeUpgradeSettings", &BaseUpgradeCanvas::incomeUpgradeSettings},
                           {"baseUnitUpgradeSettings", &BaseUpgradeCanvas::baseUnitUpgradeSettings},
                           {"clickPowerUpgradeSettings", &BaseUpgradeCanvas::clickPowerUpgradeSettings},
                           {"gemEnemyRateUpgradeSettings", &BaseUpgradeCanvas::gemEnemyRateUpgradeSettings},
                           {"enemyRateUpUpgradeSettings", &BaseUpgradeCanvas::enemyRateUpUpgradeSettings},
                           {"eliteEnemyGemUpgradeSettings", &BaseUpgradeCanvas::eliteEnemyGemUpgradeSettings}})
    t.Check(name, "a row with a BaseUpgradeContent", [row = row](const BaseUpgradeCanvas& c) { return bool(c.*row); });
  // These go through Rows, so the lists of extra rows under content are checked as well as those
  // of the six fields.
  t.Rule("upgradeCosts", [](const BaseUpgradeCanvas& c) { return mf::CostListsWrong(c); });
  t.Rule("upgradeValues", [](const BaseUpgradeCanvas& c) { return mf::ValueListsWrong(c); });
  t.Rule("upgradeCostObj", [](const BaseUpgradeCanvas& c) { return mf::WeightListsWrong(c); });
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
