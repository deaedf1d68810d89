/*
 * Hides the first-summon hint and stores that it has been seen. Start listens for summons and
 * hides the hint at once if the stored flag is already 1; the first summon then hides it, writes
 * the flag and ends the subscription.
 */
#include "game/tutorials/BuyWarriorTutCanvas.h"

#include "game/core/RequiredHook.h"
#include "game/core/SaveManager.h"
#include "game/tutorials/TutorialServices.h"
#include "platform/core/Reflect.h"

namespace mf {

void BuyWarriorTutCanvas::Start() {
  if (Event<>* summon = TutorialServices::SummonEvent()) summon->Add(this, &BuyWarriorTutCanvas::OnSummon);
  if (SaveManager::UpgradeTutShowed() == 1 && content) content->SetActive(false);
}

// Gone before any summon: nothing may stay subscribed.
void BuyWarriorTutCanvas::OnDestroy() {
  if (Event<>* summon = TutorialServices::SummonEvent()) summon->Remove(this, &BuyWarriorTutCanvas::OnSummon);
}

void BuyWarriorTutCanvas::OnSummon() {
  // Unsubscribing comes before the flag test, so the early return also leaves no handler behind.
  if (Event<>* summon = TutorialServices::SummonEvent()) summon->Remove(this, &BuyWarriorTutCanvas::OnSummon);
  if (SaveManager::UpgradeTutShowed() == 1) return;
  if (content) content->SetActive(false);
  SaveManager::SetUpgradeTutShowed(1);
}

}  // namespace mf

using mf::BuyWarriorTutCanvas;
MF_TYPE(BuyWarriorTutCanvas, mf::Component) {
  t.Field("content", &BuyWarriorTutCanvas::content);
  MF_REQUIRE_HOOK(t, TutorialServices::summonEvent);
}
