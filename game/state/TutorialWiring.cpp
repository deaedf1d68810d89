// The tutorials come after the upgrade panel and the slots in the game's layering; here, where
// every folder may be seen, they get the panel's events and the slot queries, and the panel
// and the merge get the merge tutorial.
#include "game/economy/UpgradeCanvas.h"
#include "game/tutorials/MergeTut.h"
#include "game/tutorials/TutorialServices.h"
#include "game/units/MergeController.h"
#include "game/units/PlayerSpotManager.h"

namespace mf {
namespace {

Event<>* SummonEvent() { return UpgradeCanvas::instance ? &UpgradeCanvas::instance->onSummon : nullptr; }
Event<>* EnemyUpgradeEvent() { return UpgradeCanvas::instance ? &UpgradeCanvas::instance->onEnemyUpgrade : nullptr; }
bool HasEmptySpot() { return PlayerSpotManager::instance && PlayerSpotManager::instance->GetEmptySpot() != nullptr; }
std::vector<Entity*> TwoMergables() {
  return PlayerSpotManager::instance ? PlayerSpotManager::instance->GetTwoMergables() : std::vector<Entity*>{};
}
void ShowMergeTutorial() {
  if (MergeTut::instance) MergeTut::instance->ShowTut();
}
void StopMergeTutorial() {
  if (MergeTut::instance) MergeTut::instance->StopTut();
}

const bool kPlugged = [] {
  TutorialServices::summonEvent = &SummonEvent;
  TutorialServices::enemyUpgradeEvent = &EnemyUpgradeEvent;
  TutorialServices::hasEmptySpot = &HasEmptySpot;
  TutorialServices::twoMergables = &TwoMergables;
  UpgradeCanvas::showMergeTutorial = &ShowMergeTutorial;
  MergeController::stopMergeTutorial = &StopMergeTutorial;
  return true;
}();

}  // namespace
}  // namespace mf
