// The permanent speed-up: the time scale at the click-power multiplier from the end of every
// frame, and how the freezing panels switch it off without a leftover setting 1 behind them.
#include <gtest/gtest.h>

#include "game/state/SaveManager.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

// These tests check when the speed-up writes the time scale and who can stop it. Level builds a
// stage in which the speed-up and the base-upgrade panel read one shared list of multipliers, so a
// purchase changes the scale. Saved values are set before Level, and a frame must then run before
// the multiplier shows in the time scale.
class SpeedUpTest : public GameTest {
 protected:
  TestLevel Level(float duration = 2.0f) {
    MakeKit();
    SaveManager::SetGoldResetDone(1);
    UpgradeCostObj& costs = Costs();
    BaseUpgradeValuesObj& values = Values({1.5f, 2.0f, 3.0f});
    BaseUpgradeCostObj& prices = BaseCosts();
    // The callback captures duration by reference, so it must run before Level returns.
    return MakeLevel(costs, List({1.0f}), 100000, [&](TestLevel& t) {
      AddSpeedUp(t, values, duration);
      AddBaseUpgrades(t, costs, prices, values);
    });
  }
};

struct MultiplierCase {
  int clickPowerLevel;
  float scale;
};

TEST_F(SpeedUpTest, HoldsTheTimeScaleAtTheClickPowerMultiplierFromTheEndOfEachFrame) {
  // The stored level is an index clamped to the list: 7 gives the last value, 3, and -2 gives the
  // first, 1.5.
  for (const MultiplierCase c : {MultiplierCase{0, 1.5f}, {1, 2.0f}, {7, 3.0f}, {-2, 1.5f}}) {
    SCOPED_TRACE(c.clickPowerLevel);
    Start();
    SaveManager::SetClickPowerLevel(c.clickPowerLevel);
    TestLevel t = Level();
    EXPECT_FLOAT_EQ(t.speedUp->SpeedMultiplier(), c.scale);
    EXPECT_FLOAT_EQ(time().timeScale, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(time().timeScale, c.scale);
    // Ten seconds is five times the default duration of 2.
    Frames(600);  // renewed every frame: the countdown to 1 never ends
    EXPECT_FLOAT_EQ(time().timeScale, c.scale);
  }
}

TEST_F(SpeedUpTest, AClickPowerPurchaseShowsAtTheEndOfItsFrame) {
  SaveManager::SetCurrentLevel(2);
  SaveManager::SetCurrentDiamonds(100);
  TestLevel t = Level();
  Frames(1);
  t.baseUpgrades->UpgradeClickPower();
  // The purchase itself leaves the scale alone; the new level is picked up at the end of the next
  // frame.
  EXPECT_FLOAT_EQ(time().timeScale, 1.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(time().timeScale, 2.0f);
}

TEST_F(SpeedUpTest, SwitchedOffTheLastSpeedUpPutsOneBackAfterItsRealDuration) {
  TestLevel t = Level(/*duration=*/1.0f);
  Frames(1);
  t.speedUp->disabled = true;
  time().SetTimeScale(4.0f);  // as the rewarded boost would
  // The countdown uses real time: on scaled time at 4 it would end after 15 frames, not 60.
  Frames(59);
  EXPECT_FLOAT_EQ(time().timeScale, 4.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(time().timeScale, 1.0f);
  t.speedUp->disabled = false;
  Frames(1);
  EXPECT_FLOAT_EQ(time().timeScale, 1.5f);
}

TEST_F(SpeedUpTest, TheWinPanelLeavesTheGameFrozenForGood) {
  TestLevel t = Level(/*duration=*/0.5f);
  Frames(1);
  t.win->OpenCanvas();
  EXPECT_TRUE(t.speedUp->disabled);
  // With the countdown stopped, nothing is left to write 1 over the frozen scale.
  EXPECT_EQ(t.speedUp->RunningRoutineCount(), 0u);
  Frames(120);
  EXPECT_FLOAT_EQ(time().timeScale, 0.0f);
}

TEST_F(SpeedUpTest, ThePendingRewardFreezesTheFirstFrameUntilTheBaseUpgradePanelCloses) {
  SaveManager::SetCurrentLevel(2);
  SaveManager::SetDiamondsToGive(7);
  TestLevel t = Level();
  Frames(1);
  EXPECT_TRUE(t.speedUp->disabled);
  EXPECT_FLOAT_EQ(time().timeScale, 0.0f);
  t.reward->Claim();
  EXPECT_TRUE(t.baseUpgrades->content->activeSelf());
  Frames(30);
  EXPECT_FLOAT_EQ(time().timeScale, 0.0f);  // claiming does not resume the game
  t.baseUpgrades->CloseContent();
  EXPECT_FALSE(t.speedUp->disabled);
  EXPECT_FLOAT_EQ(time().timeScale, 1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(time().timeScale, 1.5f);
}

}  // namespace
}  // namespace mf::test
