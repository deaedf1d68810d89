/*
 * Runs the summon, enemy and base upgrade buttons from the saved levels and gold. A press picks an
 * animation, a click tests and pays the price, and a rewarded video skips the payment; both paths
 * end in the same Do...Upgrade method, which raises the level, plays the sound and redraws. The
 * displays are also redrawn on gold and language changes, so they hold no state of their own and
 * read the store each time.
 */
#include "game/economy/UpgradeCanvas.h"

#include <cstdint>

#include "game/core/RequiredHook.h"
#include "game/economy/GoldCanvas.h"
#include "game/economy/UnitSlots.h"
#include "game/core/GameEvents.h"
#include "game/core/SaveManager.h"
#include "kit/VelmManager.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/numbers/Numbers.h"

namespace mf {
namespace {

bool HasEmptySpot() { return UnitSlots::instance && UnitSlots::instance->HasEmptySpot(); }
// Without a slot manager this reports no players, and HasEmptySpot reports no room, so purchases
// are blocked rather than paid for nothing.
bool NoPlayers() { return !UnitSlots::instance || UnitSlots::instance->NoPlayers(); }

// One button's display: level text, price or "MAXED", the two looks and the video button.
void Show(const Upgrade& u, const std::string& level, bool maxed, int price, bool blocked, bool video) {
  if (u.levelDisplay) u.levelDisplay->SetText(level);
  if (u.costDisplay) u.costDisplay->SetText(maxed ? VelmManager::Text("upgrade.maxed", "MAXED") : Numbers::IntText(price));
  // Exactly one of the two looks is active: a maxed button counts as unavailable even when nothing
  // else blocks it.
  const bool available = !maxed && !blocked;
  if (u.availableContent) u.availableContent->SetActive(available);
  if (u.disabledContent) u.disabledContent->SetActive(!available);
  if (u.rvContent) u.rvContent->SetActive(video);
  if (u.maxedContent) u.maxedContent->SetActive(maxed);
}

}  // namespace

void UpgradeCanvas::Awake() { instance = this; }

void UpgradeCanvas::Start() {
  UpdateAllDisplays();
  if (GoldCanvas::instance) GoldCanvas::instance->onGoldChange.Add(this, &UpgradeCanvas::UpdateAllDisplays);
  // The level prefix and the maxed text are looked up through the kit, so a language change needs
  // a redraw.
  if (VelmManager* kit = VelmManager::instance.get()) kit->onLanguageChange.Add(this, &UpgradeCanvas::UpdateAllDisplays);
}

void UpgradeCanvas::OnDestroy() {
  if (VelmManager* kit = VelmManager::instance.get()) kit->onLanguageChange.Remove(this, &UpgradeCanvas::UpdateAllDisplays);
}

// The lowest price at which a video may be offered: a threshold of 0.5 and a goal of 250 give 125.
// With no goal plugged in it is 0, which any price of 0 or more passes.
int UpgradeCanvas::VideoThreshold(const Upgrade& u) {
  const int goal = stageGoal ? stageGoal() : 0;
  return Numbers::ToInt(u.rvShowThreshold * float(goal));
}

// The comparison is strict, so the level may equal the number of prices: with three prices, levels
// up to 3 can still be upgraded and level 4 is maxed. Both sides are widened to a signed 64-bit
// type to avoid a signed and unsigned comparison.
bool UpgradeCanvas::EnemyMaxed() const {
  return int64_t(upgradeCosts->enemyUpgradeCosts.size()) < int64_t(SaveManager::EnemyUpgradeLevel());
}
bool UpgradeCanvas::BaseMaxed() const {
  return int64_t(upgradeCosts->baseUpgradeCosts.size()) < int64_t(SaveManager::BaseUpgradeLevel());
}

const Entity* UpgradeCanvas::SummonTemplate() const { return summonSettings ? summonSettings->Current() : nullptr; }

void UpgradeCanvas::UpdateAllDisplays() {
  UpdateBaseDisplay();
  UpdatePlayerDisplay();
  UpdateEnemyDisplay();
}

void UpgradeCanvas::UpdatePlayerDisplay() {
  if (!playerUpgradeSetting) return;
  const Upgrade& u = *playerUpgradeSetting;
  const int price = upgradeCosts->PlayerUpgradeCost();
  const int gold = SaveManager::Gold();
  const bool empty = HasEmptySpot();
  // A video summon pays nothing without an empty slot, so it is offered only with one.
  Show(u, Numbers::IntText(SaveManager::PlayerUpgradeLevel()), false, price, gold < price || !empty,
       empty && price >= VideoThreshold(u) && gold < price);
}

void UpgradeCanvas::UpdateEnemyDisplay() {
  if (!enemyUpgradeSetting) return;
  const Upgrade& u = *enemyUpgradeSetting;
  const bool maxed = EnemyMaxed();
  // At the maximum no price is looked up; the 0 stands in and is not displayed, since Show writes
  // the maxed text instead.
  const int price = maxed ? 0 : upgradeCosts->EnemyUpgradeCosts();
  const int gold = SaveManager::Gold();
  Show(u, Numbers::IntText(SaveManager::EnemyUpgradeLevel()), maxed, price, gold < price || NoPlayers(),
       !maxed && price >= VideoThreshold(u) && gold < price);
}

void UpgradeCanvas::UpdateBaseDisplay() {
  if (!baseUpgradeSetting) return;
  const Upgrade& u = *baseUpgradeSetting;
  const bool maxed = BaseMaxed();
  const int price = maxed ? 0 : upgradeCosts->BaseUpgradeCosts();
  const int gold = SaveManager::Gold();
  const int level = SaveManager::BaseUpgradeLevel();
  // Unlike the other two buttons, the base video does not depend on the stage goal: it is offered
  // from level 2 on while gold is short.
  Show(u, VelmManager::Text("upgrade.level", "Lv.") + Numbers::IntText(level), maxed, price, gold < price || NoPlayers(),
       level >= 2 && !maxed && gold < price);
}

void UpgradeCanvas::Trigger(const Ref<Upgrade>& u, const char* name) {
  if (u && u->buttonAnim) u->buttonAnim->SetTrigger(name);
}

// Every press of the three buttons taps, bought or not (the controller limits the rate).
void UpgradeCanvas::Tap() {
  GameEvents::onUpgradePress.Raise();
}

void UpgradeCanvas::OnUpgradePlayerDown() {
  const bool shake = SaveManager::Gold() < upgradeCosts->PlayerUpgradeCost() || !HasEmptySpot();
  Trigger(playerUpgradeSetting, shake ? "Shake" : "Down");
}

void UpgradeCanvas::OnUpgradeEnemyDown() {
  // The maxed test comes first so that the price is not looked up once the level has passed the
  // end of the list.
  const bool shake = EnemyMaxed() || SaveManager::Gold() < upgradeCosts->EnemyUpgradeCosts();
  Trigger(enemyUpgradeSetting, shake ? "Shake" : "Down");
}

void UpgradeCanvas::OnUpgradeBaseDown() {
  const bool shake = BaseMaxed() || SaveManager::Gold() < upgradeCosts->BaseUpgradeCosts();
  Trigger(baseUpgradeSetting, shake ? "Shake" : "Down");
}

void UpgradeCanvas::UpgradePlayer() {
  Tap();
  Trigger(playerUpgradeSetting, "Up");
  // The slot test comes before the price, so a click with full slots costs nothing and can at most
  // show the merge tutorial.
  if (!HasEmptySpot()) {
    // The tutorial shows a pair to merge: only when it exists and there is one.
    if (showMergeTutorial && UnitSlots::instance && UnitSlots::instance->HasMergePair()) showMergeTutorial();
    return;
  }
  const int price = upgradeCosts->PlayerUpgradeCost();
  if (SaveManager::Gold() < price || !GoldCanvas::instance) return;
  // The price was read before this, as the upgrade changes the level it is based on. TakeGold
  // raises onGoldChange, which redraws the buttons at the old level; the upgrade then redraws them
  // at the new one.
  GoldCanvas::instance->TakeGold(price);
  DoPlayerUpgrade();
}

// Shared by the enemy and base buttons, which pass in their price getter and their upgrade as
// member pointers. The tap and the "Up" animation happen even when the purchase is refused, and
// the price getter is called only below the maximum.
void UpgradeCanvas::BuyWithGold(const Ref<Upgrade>& button, bool maxed, int (UpgradeCostObj::*price)() const,
                                void (UpgradeCanvas::*upgrade)()) {
  Tap();
  Trigger(button, "Up");
  if (maxed) return;
  const int cost = ((*upgradeCosts).*price)();
  if (SaveManager::Gold() < cost || NoPlayers() || !GoldCanvas::instance) return;
  GoldCanvas::instance->TakeGold(cost);
  (this->*upgrade)();
}

void UpgradeCanvas::UpgradeEnemy() {
  BuyWithGold(enemyUpgradeSetting, EnemyMaxed(), &UpgradeCostObj::EnemyUpgradeCosts, &UpgradeCanvas::DoEnemyUpgrade);
}

void UpgradeCanvas::UpgradeBase() {
  BuyWithGold(baseUpgradeSetting, BaseMaxed(), &UpgradeCostObj::BaseUpgradeCosts, &UpgradeCanvas::DoBaseUpgrade);
}

void UpgradeCanvas::PlayUpgradeSound() {
  if (upgradeSoundFx) upgradeSoundFx->Play();
}

// The unit is placed first and the level rises only if that worked. The video path arrives here
// without a slot test, so with full slots this returns with level, sound and event untouched.
void UpgradeCanvas::DoPlayerUpgrade() {
  const Entity* unit = SummonTemplate();
  if (!unit || !UnitSlots::instance || !UnitSlots::instance->SummonOnEmptySpot(*unit)) return;
  SaveManager::SetPlayerUpgradeLevel(Numbers::SaturatingAdd(SaveManager::PlayerUpgradeLevel(), 1));
  SaveManager::SetPlayerUpgradeDeficit(0);
  PlayUpgradeSound();
  // Raised once the new level is stored, so a listener that reads the level sees the one after the
  // summon.
  onSummon.Raise();
  UpdateBaseDisplay();
  UpdatePlayerDisplay();
  UpdateEnemyDisplay();
}

void UpgradeCanvas::DoEnemyUpgrade() {
  SaveManager::SetEnemyUpgradeLevel(Numbers::SaturatingAdd(SaveManager::EnemyUpgradeLevel(), 1));
  SaveManager::SetEnemyUpgradeDeficit(0);
  PlayUpgradeSound();
  onEnemyUpgrade.Raise();
  UpdateAllDisplays();
}

// The new level must be stored before the units are raised, because their minimum is the kind a
// summon would create now.
void UpgradeCanvas::DoBaseUpgrade() {
  SaveManager::SetBaseUpgradeLevel(Numbers::SaturatingAdd(SaveManager::BaseUpgradeLevel(), 1));
  SaveManager::SetBaseUnitUpgradeDeficit(0);
  PlayUpgradeSound();
  UpdateAllDisplays();
  if (UnitSlots::instance) UnitSlots::instance->UpgradeAllToLowestBase();
}

// The result arrives through a callback, so the panel is held as a Ref and tested again before the
// upgrade runs. A video that was not rewarded changes nothing and sends no analytics event.
// Without the kit the callback is run at once as not rewarded, so nothing is given away.
void UpgradeCanvas::ShowVideo(void (UpgradeCanvas::*upgrade)(), int analyticsKey) {
  Ref<UpgradeCanvas> self = this;
  auto done = [self, upgrade, analyticsKey](bool rewarded) {
    if (!rewarded || !self) return;
    ((*self).*upgrade)();
    if (VelmManager::instance) VelmManager::instance->AddCustomEvent(analyticsKey, 1);
  };
  if (VelmManager::instance) VelmManager::instance->ShowRewarded(this, done);
  else done(false);
}

void UpgradeCanvas::PlayerUpgradeRV() { ShowVideo(&UpgradeCanvas::DoPlayerUpgrade, kPlayerVideoEvent); }
void UpgradeCanvas::EnemyUpgradeRV() { ShowVideo(&UpgradeCanvas::DoEnemyUpgrade, kEnemyVideoEvent); }
void UpgradeCanvas::BaseUpgradeRV() { ShowVideo(&UpgradeCanvas::DoBaseUpgrade, kBaseVideoEvent); }

}  // namespace mf

using mf::UpgradeCanvas;
MF_TYPE(UpgradeCanvas, mf::Component) {
  MF_REQUIRE_HOOK(t, UpgradeCanvas::stageGoal);
  MF_REQUIRE_HOOK(t, UpgradeCanvas::showMergeTutorial);
  t.Field("upgradeCosts", &UpgradeCanvas::upgradeCosts);
  t.Field("playerUpgradeSetting", &UpgradeCanvas::playerUpgradeSetting);
  t.Field("enemyUpgradeSetting", &UpgradeCanvas::enemyUpgradeSetting);
  t.Field("baseUpgradeSetting", &UpgradeCanvas::baseUpgradeSetting);
  t.Field("summonSettings", &UpgradeCanvas::summonSettings);
  t.Field("upgradeSoundFx", &UpgradeCanvas::upgradeSoundFx);
  // The displays and purchases dereference upgradeCosts without a null test, so they rely on this
  // asset being set.
  t.Check("upgradeCosts", "an UpgradeCostObj asset", [](const UpgradeCanvas& c) { return bool(c.upgradeCosts); });
  t.Check("summonSettings", "a SummonSettingsObj asset", [](const UpgradeCanvas& c) { return bool(c.summonSettings); });
  t.Method("OnUpgradePlayerDown", &UpgradeCanvas::OnUpgradePlayerDown);
  t.Method("OnUpgradeEnemyDown", &UpgradeCanvas::OnUpgradeEnemyDown);
  t.Method("OnUpgradeBaseDown", &UpgradeCanvas::OnUpgradeBaseDown);
  t.Method("UpgradePlayer", &UpgradeCanvas::UpgradePlayer);
  t.Method("UpgradeEnemy", &UpgradeCanvas::UpgradeEnemy);
  t.Method("UpgradeBase", &UpgradeCanvas::UpgradeBase);
  t.Method("PlayerUpgradeRV", &UpgradeCanvas::PlayerUpgradeRV);
  t.Method("EnemyUpgradeRV", &UpgradeCanvas::EnemyUpgradeRV);
  t.Method("BaseUpgradeRV", &UpgradeCanvas::BaseUpgradeRV);
  t.Method("UpdateAllDisplays", &UpgradeCanvas::UpdateAllDisplays);
  t.Method("UpdatePlayerDisplay", &UpgradeCanvas::UpdatePlayerDisplay);
  t.Method("UpdateEnemyDisplay", &UpgradeCanvas::UpdateEnemyDisplay);
  t.Method("UpdateBaseDisplay", &UpgradeCanvas::UpdateBaseDisplay);
  t.Method("DoPlayerUpgrade", &UpgradeCanvas::DoPlayerUpgrade);
  t.Method("DoEnemyUpgrade", &UpgradeCanvas::DoEnemyUpgrade);
  t.Method("DoBaseUpgrade", &UpgradeCanvas::DoBaseUpgrade);
}
