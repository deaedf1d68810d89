/*
 * Shows a timed hint when an enemy upgrade reaches one chosen level for the first time. The
 * handler stays subscribed from Start to OnDestroy, and the stored flag, not an unsubscribe, turns
 * later upgrades away.
 */
#include "game/tutorials/SpeedUpTut.h"

#include "game/core/RequiredHook.h"
#include "game/core/SaveManager.h"
#include "game/tutorials/TutorialServices.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Reflect.h"

namespace mf {

void SpeedUpTut::Start() {
  if (Event<>* upgrade = TutorialServices::EnemyUpgradeEvent()) upgrade->Add(this, &SpeedUpTut::OnEnemyUpgrade);
}

void SpeedUpTut::OnDestroy() {
  if (Event<>* upgrade = TutorialServices::EnemyUpgradeEvent()) upgrade->Remove(this, &SpeedUpTut::OnEnemyUpgrade);
}

// The flag goes first, so leaving the scene while the hint is up still counts as shown.
void SpeedUpTut::OnEnemyUpgrade() {
  // The event carries no level, so the save must already hold the new one when it fires. Level 3
  // returns here, as does level 2 once the flag is set.
  if (SaveManager::EnemyUpgradeLevel() != kShownAtLevel || SaveManager::SpeedUpTutShowed() != 0) return;
  SaveManager::SetSpeedUpTutShowed(1);
  StopAllRoutines();
  StartRoutine("ShowTutCo", ShowTutCo());
}

Routine SpeedUpTut::ShowTutCo() {
  if (content) content->SetActive(true);
  // Real time keeps the hint's duration independent of the game's time scale.
  co_await WaitForSecondsRealtime(showTutDuration);
  if (content) content->SetActive(false);
}

}  // namespace mf

using mf::SpeedUpTut;
MF_TYPE(SpeedUpTut, mf::Component) {
  MF_REQUIRE_HOOK(t, TutorialServices::enemyUpgradeEvent);
  t.Field("content", &SpeedUpTut::content);
  t.Field("showTutDuration", &SpeedUpTut::showTutDuration);
  t.Check("showTutDuration", "seconds, 0 to 3600",
          [](const SpeedUpTut& s) { return mf::DataLimits::Seconds(s.showTutDuration); });
}
