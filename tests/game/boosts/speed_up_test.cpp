// The permanent speed-up: the time scale at the click-power multiplier from the end of every
// frame, and how the freezing panels switch it off without a leftover setting 1 behind them.
#include <gtest/gtest.h>

#include <fstream>

#include "game/core/SaveManager.h"
#include "game/units/PickupController.h"
#include "platform/data/AssetDatabase.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

class SpeedUpTest : public GameTest {
 protected:
  TestLevel Level(float duration = 2.0f, std::vector<float> clockPower = {1.5f, 2.0f, 3.0f}) {
    MakeKit();
    SaveManager::SetGoldResetDone(1);
    UpgradeCostObj& costs = Costs();
    BaseUpgradeValuesObj& values = Values(std::move(clockPower));
    BaseUpgradeCostObj& prices = BaseCosts();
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

TEST_F(SpeedUpTest, CarryingAUnitHoldsTheLastScaleWithoutFallingToOne) {
  SaveManager::SetCurrentLevel(2);
  SaveManager::SetCurrentDiamonds(100);
  TestLevel t = Level(/*duration=*/1.0f);
  world().BeginBuild();
  Entity& hand = world().CreateEntity("Pickup");
  auto& pickup = hand.AddComponent<PickupController>();
  pickup.disabled = true;  // no pointer: the test carries the unit itself
  Entity& unit = world().CreateEntity("Unit");
  world().EndBuild({&hand, &unit});
  Frames(1);
  pickup.currentPickedUpUnit = &unit;
  Frames(600);  // ten seconds, ten times speedUpDuration
  EXPECT_FLOAT_EQ(time().timeScale, 1.5f);
  t.baseUpgrades->UpgradeClickPower();
  Frames(5);
  EXPECT_FLOAT_EQ(time().timeScale, 1.5f);  // held while carried
  pickup.currentPickedUpUnit = nullptr;
  Frames(1);
  EXPECT_FLOAT_EQ(time().timeScale, 2.0f);
}

TEST_F(SpeedUpTest, AnEmptyMultiplierListRunsAtOneWithOneError) {
  TestLevel t = Level(2.0f, {});
  Frames(120);
  EXPECT_FLOAT_EQ(time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(t.speedUp->SpeedMultiplier(), 1.0f);
  size_t errors = 0;
  for (const std::string& line : ErrorLines()) errors += line.find("clockPowerValues is empty") != std::string::npos;
  EXPECT_EQ(errors, 1u);
}

// A multiplier the time scale cannot take (or that stands the clock still) refuses the whole asset.
TEST_F(SpeedUpTest, NegativeAndNonFiniteMultipliersAreRefusedAtLoad) {
  const std::filesystem::path config = dir_ / "assets" / "config";
  std::filesystem::create_directories(config);
  auto values = [&](const std::string& name, const std::string& clockPower) {
    std::ofstream(config / (name + ".json")) << R"({"type": "BaseUpgradeValuesObj", "incomeValues": [1],
    "baseUnitValues": ["Lv 1"], "clockPowerValues": [)" << clockPower << R"(], "gemEnemyRateValues": [0],
    "enemyRateUpValues": [0], "eliteEnemyGemValues": [0]})";
  };
  values("Fine", "1.0, 0.5, 2.5, 100");
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"Backwards", "1.0, -2.0"},
      {"BeyondAFloat", "1.0, 1e39"},  // infinity once held in a float
      {"NotANumber", "1.0, NaN"},     // as some JSON writers spell the non-finite ones
      {"Infinite", "1.0, Infinity"},
      {"Standstill", "1.0, 0.0"},  // the game clock would never move
      {"BeyondTheClock", "1.0, 101"},  // the engine holds the time scale to 100
  };
  for (const auto& [name, clockPower] : refused) values(name, clockPower);
  Start();
  AssetDatabase& db = *engine_->Find<AssetDatabase>();
  EXPECT_NE(db.Config("Fine"), nullptr);
  for (const auto& [name, clockPower] : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(db.Config(name), nullptr);
    bool reported = false;
    for (const std::string& line : ErrorLines())
      reported |= line.find("config/" + name + ".json") != std::string::npos &&
                  line.find("clockPowerValues") != std::string::npos;
    EXPECT_TRUE(reported);
  }
}

TEST_F(SpeedUpTest, SwitchedOffTheLastSpeedUpPutsOneBackAfterItsRealDuration) {
  TestLevel t = Level(/*duration=*/1.0f);
  Frames(1);
  t.speedUp->disabled = true;
  TimeScaleSeam::Set(time(), 4.0f);  // as the rewarded boost would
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
