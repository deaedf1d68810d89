// The level cycle: starting gold, the level start report, the win panel after a real-time
// delay, and the advance that rewrites the per-level keys once.
#include <gtest/gtest.h>

#include "game/core/SaveManager.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ScriptedScenes.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

// Plays a level from its first frame to the load of the next one and checks the stored keys along
// the way. A win starts a delay in real time, then the win panel opens and freezes the game;
// PlayNextLevel rewrites the keys, and the scene load follows at the end of the frame. The fixture
// puts its own loader into the world, so a load only leaves its name in a list. That loader
// belongs to one world: after Start() a test has to call RecordLoads() again to keep recording.
class LevelFlowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RecordLoads();
  }
  // Scene loads are recorded instead of built; `marked` is checked at the moment of the load.
  void RecordLoads() {
    world().SetSceneLoader(&scenes);
    scenes.build = [this](World& w, const std::string& name) {
      loads.push_back(name);
      markedAliveAtLoad = w.Find("Marked") != nullptr;
      return true;
    };
  }
  ScriptedScenes scenes;
  std::vector<std::string> loads;
  // Starts true, so the false expected later can only be set by a recorded load.
  bool markedAliveAtLoad = true;
};

// The starting gold equals the first summon cost, 12 of {12, 20}, and is granted only while
// GoldResetDone is 0. Granting it sets the flag to 1, so the relaunch below finds the flag set and
// leaves the 777 alone.
TEST_F(LevelFlowTest, NewLevelStartsWithOneSummonsGoldAndResumedLevelKeepsItsGold) {
  VelmManager& kit = MakeKit();
  UpgradeCostObj& costs = Costs({12, 20});
  SaveManager::SetRVGoldMultiplier(2.0f);
  MakeLevel(costs, List({1.0f}));
  EXPECT_EQ(SaveManager::Gold(), 12);
  EXPECT_EQ(SaveManager::GoldResetDone(), 1);
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 2.0f);  // reset on the first frame
  // Set away from 60, so the check below proves that the first frame writes the frame rate.
  time().targetFrameRate = 30;
  Frames(1);
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 1.0f);
  EXPECT_EQ(time().targetFrameRate, 60);
  EXPECT_TRUE(kit.HasGameStarted);
  EXPECT_EQ(kit.currentLevel(), 1);

  // Quit in the middle of the level and launch again.
  SaveManager::SetGold(777);
  SaveManager::SetRVGoldMultiplier(2.0f);
  Start();
  MakeKit();
  MakeLevel(Costs({12, 20}), List({1.0f}));
  Frames(1);
  EXPECT_EQ(SaveManager::Gold(), 777);
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 1.0f);
}

struct DelayCase {
  float timeScale;
  float delay;
};

// At scale 0 the game clock stands still, so only a count of real time can open the panel; at
// scale 3 a game-clock count would open it three times too early.
TEST_F(LevelFlowTest, WinPanelOpensAfterRealSecondsWhateverTheTimeScale) {
  for (const DelayCase c : {DelayCase{1.0f, 1.0f}, DelayCase{0.0f, 1.0f}, DelayCase{3.0f, 2.0f}}) {
    SCOPED_TRACE(c.timeScale);
    Start();
    RecordLoads();
    VelmManager& kit = MakeKit();
    TestLevel t = MakeLevel(Costs(), List({1.0f}), 1000, [&](TestLevel& l) { l.level->winCanvasDelay = c.delay; });
    Frames(1);
    TimeScaleSeam::Set(time(), c.timeScale);
    t.level->WinGame();
    EXPECT_TRUE(t.level->won);
    EXPECT_FALSE(kit.HasGameStarted);  // the finish is reported at once
    // At 60 frames a second a delay of 1 gives 60: the panel is still closed after 59 frames and
    // open after 61. The one frame of slack on each side absorbs rounding.
    const int frames = int(c.delay * 60.0f);
    Frames(frames - 1);
    EXPECT_FALSE(t.winContent->activeSelf());
    Frames(2);
    EXPECT_TRUE(t.winContent->activeSelf());
    EXPECT_FLOAT_EQ(time().timeScale, 0.0f);
  }
}

TEST_F(LevelFlowTest, NextLevelPressedTwiceAdvancesOnceAndRewritesThePerLevelKeys) {
  MakeKit();
  TestLevel t = MakeLevel(Costs(), List({1.0f}));
  // This entity has to be gone before the loader runs, not merely by the end of the load.
  world().CreateEntity("Marked").AddComponent<DestroyOnSceneLoad>();
  Frames(1);
  SaveManager::SetCurrentStageProgress(1200);
  SaveManager::SetDiamondsToGive(3);
  SaveManager::SetPlayerUpgradeLevel(4);
  SaveManager::SetEnemyUpgradeLevel(3);
  SaveManager::SetBaseUpgradeLevel(2);
  SaveManager::SetPlayerUpgradeDeficit(-2);
  SaveManager::SetEnemyUpgradeDeficit(-1);
  SaveManager::SetBaseUnitUpgradeDeficit(-3);
  SaveManager::SetCurrentDiamonds(40);
  SaveManager::SetIncomeLevel(2);
  // Fills slots 0 to 98, the range the advance clears; the first and the last are checked below.
  for (int i = 0; i < 99; ++i) SaveManager::SetSavedUnitSpot(i, 1);
  t.level->WinGame();
  Frames(61);
  ASSERT_TRUE(t.winContent->activeSelf());

  t.win->PlayNextLevel();
  // The second press comes before the load has happened. Without a guard it would advance again,
  // leaving level 3 and a second load.
  t.win->PlayNextLevel();
  EXPECT_FLOAT_EQ(time().timeScale, 1.0f);
  EXPECT_TRUE(loads.empty());  // at the end of the frame
  Frames(1);
  // One more frame, so a second load that was merely postponed would show up in the list.
  Frames(1);

  EXPECT_EQ(loads, std::vector<std::string>{"Level002"});
  EXPECT_FALSE(markedAliveAtLoad);
  EXPECT_EQ(SaveManager::CurrentLevel(), 2);
  EXPECT_EQ(SaveManager::CurrentStageProgress(), 0);
  EXPECT_EQ(SaveManager::DiamondsToGive(), 25);  // this scene's reward, replacing the old one
  EXPECT_EQ(SaveManager::LevelToLoad(), "Level002");
  EXPECT_EQ(SaveManager::GoldResetDone(), 0);
  EXPECT_EQ(SaveManager::JustWon(), 1);
  for (int level : {SaveManager::PlayerUpgradeLevel(), SaveManager::EnemyUpgradeLevel(), SaveManager::BaseUpgradeLevel()})
    EXPECT_EQ(level, 1);
  for (int d : {SaveManager::PlayerUpgradeDeficit(), SaveManager::EnemyUpgradeDeficit(),
                SaveManager::BaseUnitUpgradeDeficit()})
    EXPECT_EQ(d, 0);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(0), -1);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(98), -1);
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 40);  // permanent
  EXPECT_EQ(SaveManager::IncomeLevel(), 2);
}

// The stage number starts at 1 and grows by one with each win, so three wins give 4. The recorded
// loads build nothing, so each round builds its own level.
TEST_F(LevelFlowTest, StageNumberCountsWinsWhateverScenesAreLoaded) {
  MakeKit();
  for (int win = 0; win < 3; ++win) {
    TestLevel t = MakeLevel(Costs(), List({1.0f}));
    Frames(1);
    // The level is won by earning gold, without a WinGame call; the 61 frames then let the delay
    // run out.
    t.gold->AddGold(1000);
    Frames(61);
    t.win->PlayNextLevel();
    Frames(1);
  }
  EXPECT_EQ(SaveManager::CurrentLevel(), 4);
  EXPECT_EQ(loads.size(), 3u);
  EXPECT_EQ(VelmDataManager::GameCount(), 3);
}

}  // namespace
}  // namespace mf::test
