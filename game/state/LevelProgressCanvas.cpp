/*
 * Turns gold gains into stage progress and finally into the win. Awake replaces the base goal with
 * the scaled one in the same field and only then subscribes to the gold panel, so no gain is
 * measured against the unscaled goal. Each gain goes through AddProgress into the stored
 * CurrentStageProgress, then to the display and, at the goal, to LevelManager::WinGame. The
 * progress lives in the store, while the goal is worked out anew for each scene's component.
 */
#include "game/state/LevelProgressCanvas.h"

#include "game/economy/GoldCanvas.h"
#include "game/state/LevelManager.h"
#include "game/core/QuickMaths.h"
#include "game/core/SaveManager.h"
#include "game/state/WinCanvas.h"
#include "kit/VelmManager.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

int LevelProgressCanvas::ScaledGoal(int base, const FloatList& multiplier, int standing) {
  return Numbers::ToInt(multiplier.Clamped(standing) * float(base));
}

void LevelProgressCanvas::Awake() {
  instance = this;
  const int income = SaveManager::IncomeLevel();
  const int baseUnit = SaveManager::BaseUnitLevel();
  // Fixed for the life of the scene: upgrades bought now count from the next load on.
  const int standing = UpgradeCostObj::InUpgradeTierSample() ? upgradeCostObj->TotalBaseUpgradeLevels()
                                                             : Numbers::SaturatingAdd(income, baseUnit);
  // With a base of 1000 and a list entry of 2.0 at the player's standing, the goal becomes 2000.
  // The field is overwritten, so this must run once per component: a second pass would scale the
  // scaled goal.
  progressRequiredAmount = ScaledGoal(progressRequiredAmount, *multiplier, standing);
  GoldCanvas::onGoldAdded.Add(this, &LevelProgressCanvas::AddProgress);
}

void LevelProgressCanvas::OnDestroy() {
  // The event is static and outlives this component, so the handler has to come off here or a
  // later gain could still be sent to it.
  GoldCanvas::onGoldAdded.Remove(this, &LevelProgressCanvas::AddProgress);
  if (VelmManager* kit = VelmManager::instance.get()) kit->onLanguageChange.Remove(this, &LevelProgressCanvas::UpdateDisplay);
}

void LevelProgressCanvas::Start() {
  if (VelmManager* kit = VelmManager::instance.get()) kit->onLanguageChange.Add(this, &LevelProgressCanvas::UpdateDisplay);
  UpdateDisplay();
}

void LevelProgressCanvas::UpdateDisplay() {
  const int progress = SaveManager::CurrentStageProgress();
  const std::string stage = VelmManager::Text("hud.stage", "Stage");
  if (stageText) stageText->SetText(stage + " " + Numbers::IntText(SaveManager::CurrentLevel()));
  if (progressText)
    progressText->SetText(QuickMaths::GetRoundedText(progress) + "/" + QuickMaths::GetRoundedText(progressRequiredAmount));
  // The casts matter: 500 of 1000 gives 0.5, where integer division would give 0 until the goal is
  // reached. A gain past the goal gives more than 1, such as 1.2 for 1200.
  if (progressBar) progressBar->SetFillAmount(float(progress) / float(progressRequiredAmount));
}

void LevelProgressCanvas::AddProgress(int amount) {
  // Gold that arrives between the win and the next scene is not counted, so it cannot declare the
  // win twice.
  if (LevelManager::instance && LevelManager::instance->won) return;
  const int progress = Numbers::SaturatingAdd(SaveManager::CurrentStageProgress(), amount);
  SaveManager::SetCurrentStageProgress(progress);
  UpdateDisplay();
  const bool panelOpen = WinCanvas::instance && WinCanvas::instance->content &&
                         WinCanvas::instance->content->activeInHierarchy();
  if (progress >= progressRequiredAmount && !panelOpen && LevelManager::instance) LevelManager::instance->WinGame();
}

}  // namespace mf

using mf::LevelProgressCanvas;
MF_TYPE(LevelProgressCanvas, mf::Component) {
  t.Field("stageText", &LevelProgressCanvas::stageText);
  t.Field("progressText", &LevelProgressCanvas::progressText);
  t.Field("progressBar", &LevelProgressCanvas::progressBar);
  t.Field("progressRequiredAmount", &LevelProgressCanvas::progressRequiredAmount).Required();
  t.Field("multiplier", &LevelProgressCanvas::multiplier);
  t.Field("upgradeCostObj", &LevelProgressCanvas::upgradeCostObj);
  t.Check("progressRequiredAmount", "a positive integer",
          [](const LevelProgressCanvas& c) { return c.progressRequiredAmount > 0; });
  t.Check("multiplier", "a FloatList asset", [](const LevelProgressCanvas& c) { return bool(c.multiplier); });
  // A goal scaled to 0 or below is reached by the first kill.
  t.Check("multiplier", "goal multipliers that leave every scaled goal at 1 or more",
          [](const LevelProgressCanvas& c) {
            // Each index stands in for a standing, so every entry of the list is tried. The
            // negated comparison also refuses NaN, which a plain "<= 0" test would let through. A
            // missing list passes here because the check above reports it.
            for (size_t i = 0; c.multiplier && i < c.multiplier->values.size(); ++i)
              if (!(c.multiplier->values[i] > 0) ||
                  LevelProgressCanvas::ScaledGoal(c.progressRequiredAmount, *c.multiplier, int(i)) < 1)
                return false;
            return true;
          });
  t.Check("upgradeCostObj", "an UpgradeCostObj asset",
          [](const LevelProgressCanvas& c) { return bool(c.upgradeCostObj); });
  t.Method("UpdateDisplay", &LevelProgressCanvas::UpdateDisplay);
}
