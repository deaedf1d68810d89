/*
 * Carries a level from its starting gold to the hand-over to the next scene. What passes between
 * levels goes through the store: PlayNextLevel writes the keys, LoadNextCo loads the scene named
 * there, and the next level's Awake reads GoldResetDone to decide about its gold. Winning and
 * advancing are separate steps, so WinGame by itself loads nothing.
 */
#include "game/state/LevelManager.h"

#include "game/economy/DiamondsRewardCanvas.h"
#include "game/core/SaveManager.h"
#include "game/state/WinCanvas.h"
#include "kit/VelmManager.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/numbers/Numbers.h"

namespace mf {

void LevelManager::Awake() {
  instance = this;
  // A newly reached level starts with one summon's gold; a resumed one keeps its gold.
  if (SaveManager::GoldResetDone() == 0) {
    SaveManager::SetGold(upgradeCosts->PlayerUpgradeCost());
    SaveManager::SetGoldResetDone(1);
  }
}

void LevelManager::Start() {
  SaveManager::SetRVGoldMultiplier(1.0f);  // a gold boost never carries over a scene load
  if (VelmManager::instance) VelmManager::instance->OnGameStarted(SaveManager::CurrentLevel());
  Engine::Current().time().targetFrameRate = kTargetFrameRate;
}

void LevelManager::WinGame() {
  onWin.Raise();
  won = true;
  StartRoutine("WinCo", WinCo());
  if (VelmManager::instance) VelmManager::instance->OnGameFinished(true, 0.0f);
}

Routine LevelManager::WinCo() {
  // Real time keeps this delay the same whether the game clock is sped up or frozen.
  co_await WaitForSecondsRealtime(winCanvasDelay);
  if (WinCanvas::instance) WinCanvas::instance->OpenCanvas();
}

void LevelManager::LoseGame() { onLose.Raise(); }

void LevelManager::PlayNextLevel() {
  onNextSceneLoad.Raise();
  SaveManager::SetCurrentStageProgress(0);
  // Read while this scene's reward panel still exists; a level without one stores 0.
  SaveManager::SetDiamondsToGive(DiamondsRewardCanvas::instance ? DiamondsRewardCanvas::instance->diamondsToGive : 0);
  SaveManager::SetCurrentLevel(Numbers::SaturatingAdd(SaveManager::CurrentLevel(), 1));
  SaveManager::ResetPlayerSpots();
  SaveManager::SetLevelToLoad(nextLevelName);
  // Makes the next level's Awake set its starting gold. That Awake puts the flag back to 1, so
  // loading the same level again keeps the gold earned.
  SaveManager::SetGoldResetDone(0);
  SaveManager::SetJustWon(1);
  SaveManager::ResetUpgrades();
  SaveManager::ResetDeficit();
  StartRoutine("LoadNextCo", LoadNextCo());
}

Routine LevelManager::LoadNextCo() {
  // Waiting for the end of the frame lets the caller finish before the scene is replaced.
  co_await WaitForEndOfFrame();
  world().LoadScene(SaveManager::LevelToLoad());
}

}  // namespace mf

using mf::LevelManager;
MF_TYPE(LevelManager, mf::Component) {
  t.Field("nextLevelName", &LevelManager::nextLevelName).OtherSceneName();
  t.Field("winCanvasDelay", &LevelManager::winCanvasDelay).Required();
  t.Field("upgradeCosts", &LevelManager::upgradeCosts);
  // Awake calls through upgradeCosts without testing it, so the scene must supply the asset.
  t.Check("upgradeCosts", "an UpgradeCostObj asset", [](const LevelManager& m) { return bool(m.upgradeCosts); });
  t.Check("winCanvasDelay", "seconds, 0 to 3600",
          [](const LevelManager& m) { return mf::DataLimits::Seconds(m.winCanvasDelay); });
  // The boot scene starts the game once; a level leading there would boot it again.
  t.Check("nextLevelName", "a level scene, not the boot scene \"Boot\"",
          [](const LevelManager& m) { return m.nextLevelName != "Boot"; });
  t.Property("won", [](const LevelManager& m) { return m.won; });
  t.Method("WinGame", &LevelManager::WinGame);
  t.Method("LoseGame", &LevelManager::LoseGame);
  t.Method("PlayNextLevel", &LevelManager::PlayNextLevel);
}
