// One per level scene: sets the level's starting gold when created, reports the level start
// to the kit, declares the win (the win panel opens after a real-time delay) and, when the
// player asks, rewrites the per-level keys and loads the next level scene.
#pragma once

#include <string>

#include "game/core/UpgradeCostObj.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace mf {

using LevelHandler = Event<>;

class LevelManager : public Component {
 public:
  static inline Ref<LevelManager> instance;
  static constexpr int kTargetFrameRate = 60;

  LevelHandler onWin;
  LevelHandler onLose;
  LevelHandler onNextSceneLoad;  // marked entities destroy themselves
  std::string nextLevelName;     // scene that follows this level
  float winCanvasDelay = 1.0f;   // seconds of real time from the win to the win panel
  Ref<UpgradeCostObj> upgradeCosts;  // prices the starting gold
  bool won = false;

  void Awake() override;
  void Start() override;

  /// Declares the win: raises onWin, sets `won`, reports the finished game and opens the win
  /// panel winCanvasDelay real seconds later.
  void WinGame();
  /// Raises onLose; nothing in the game calls it.
  void LoseGame();
  /// Rewrites the per-level keys and loads `nextLevelName` at the end of this frame.
  void PlayNextLevel();

 private:
  Routine WinCo();
  Routine LoadNextCo();
};

}  // namespace mf
