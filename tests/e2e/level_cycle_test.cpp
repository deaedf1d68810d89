// A new player's first levels through the automation driver and the real program: boot,
// starting gold, the win, the next level with its rewritten keys, the level reward, and a
// restart in the middle of a level; the sound switch across a relaunch and the development
// buttons of a developer run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/app/DriverProcess.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

using nlohmann::json;

class LevelCycleTest : public ::testing::Test {
 protected:
  std::unique_ptr<DriverProcess> Launch(bool developer = false) {
    std::vector<std::string> args{"drive", "--data-dir", dir_.Path().string(), "--seed", "11"};
    if (developer) args.push_back("--dev");
    auto d = std::make_unique<DriverProcess>(args);
    EXPECT_TRUE(d->running());
    return d;
  }
  static json Ok(DriverProcess& d, const json& cmd) { return d.AskOk(cmd); }
  static json Pref(DriverProcess& d, const std::string& key, const std::string& type) {
    return Ok(d, {{"op", "pref"}, {"key", key}, {"type", type}})["value"];
  }
  static bool Active(DriverProcess& d, const std::string& path) {
    return Ok(d, {{"op", "entity"}, {"path", path}})["activeInHierarchy"].get<bool>();
  }
  static json Frames(DriverProcess& d, int n) { return Ok(d, {{"op", "frames"}, {"n", n}}); }

  TempDir dir_;
};

TEST_F(LevelCycleTest, FromAFreshStoreThroughTheFirstWinAndARestart) {
  auto d = Launch();
  // The boot loads the stored level of a fresh store, which starts with one summon's gold.
  EXPECT_EQ(Frames(*d, 2)["scene"], "Level001");
  const json price = Ok(*d, {{"op", "get"}, {"component", "LevelManager"}, {"field", "upgradeCosts.PlayerUpgradeCost"}})["value"];
  EXPECT_EQ(Pref(*d, "Gold", "int"), price);
  EXPECT_EQ(Ok(*d, {{"op", "get"}, {"component", "GoldCanvas"}, {"field", "textDisplay.text"}})["value"],
            std::to_string(price.get<int>()));
  const double delay = Ok(*d, {{"op", "get"}, {"component", "LevelManager"}, {"field", "winCanvasDelay"}})["value"];
  ASSERT_NEAR(delay, 1.5, 1e-6);

  // The development command's gold reaches the stage goal: the win panel opens after the
  // real-time delay and freezes the game.
  Ok(*d, {{"op", "call"}, {"static", "SaveManager.AddGold"}});
  EXPECT_EQ(Ok(*d, {{"op", "get"}, {"component", "LevelManager"}, {"field", "won"}})["value"], true);
  Frames(*d, int(delay * 60) - 2);
  EXPECT_FALSE(Active(*d, "WinCanvas/Content"));
  EXPECT_EQ(Frames(*d, 4)["timeScale"], 0.0);
  EXPECT_TRUE(Active(*d, "WinCanvas/Content"));

  // Two presses in the same frame advance one level.
  Ok(*d, {{"op", "setpref"}, {"key", "SavedUnitSpot7"}, {"type", "int"}, {"value", 3}});
  Ok(*d, {{"op", "call"}, {"path", "WinCanvas"}, {"method", "PlayNextLevel"}});
  Ok(*d, {{"op", "call"}, {"path", "WinCanvas"}, {"method", "PlayNextLevel"}});
  EXPECT_EQ(Frames(*d, 1)["scene"], "Level002");
  EXPECT_EQ(Pref(*d, "CurrentLevel", "int"), 2);
  EXPECT_EQ(Pref(*d, "LevelToLoad", "string"), "Level002");
  EXPECT_EQ(Pref(*d, "CurrentStageProgress", "int"), 0);
  EXPECT_EQ(Pref(*d, "DiamondsToGive", "int"), 10);
  EXPECT_EQ(Pref(*d, "JustWon", "int"), 1);
  EXPECT_EQ(Pref(*d, "SavedUnitSpot7", "int"), -1);
  EXPECT_EQ(Pref(*d, "SavedUnitSpot98", "int"), -1);
  for (const char* key : {"PlayerUpgradeLevel", "EnemyUpgradeLevel", "BaseUpgradeLevel"}) EXPECT_EQ(Pref(*d, key, "int"), 1) << key;
  for (const char* key : {"PlayerUpgradeDeficit", "EnemyUpgradeDeficit", "BaseUnitUpgradeDeficit"})
    EXPECT_EQ(Pref(*d, key, "int"), 0) << key;
  // The new level set its own starting gold again.
  EXPECT_EQ(Pref(*d, "GoldResetDone", "int"), 1);
  EXPECT_EQ(Pref(*d, "Gold", "int"),
            Ok(*d, {{"op", "get"}, {"component", "LevelManager"}, {"field", "upgradeCosts.PlayerUpgradeCost"}})["value"]);

  // The level reward is offered with the game frozen; the claim adds the diamonds.
  EXPECT_EQ(Frames(*d, 1)["timeScale"], 0.0);
  EXPECT_TRUE(Active(*d, "RewardCanvas/Content"));
  EXPECT_EQ(Ok(*d, {{"op", "get"}, {"component", "DiamondsRewardCanvas"}, {"field", "amountDisplay.text"}})["value"], "10");
  Ok(*d, {{"op", "tap"}, {"path", "RewardCanvas/Content/Panel/ClaimButton"}});
  EXPECT_EQ(Pref(*d, "CurrentDiamonds", "int"), 10);
  EXPECT_EQ(Pref(*d, "DiamondsToGive", "int"), 0);
  EXPECT_FALSE(Active(*d, "RewardCanvas/Content"));
  EXPECT_EQ(Ok(*d, {{"op", "get"}, {"component", "DiamondsCanvas"}, {"field", "textDisplay.text"}})["value"], "10");

  // Still frozen: a win now opens its panel after the same real-time delay.
  ASSERT_EQ(Ok(*d, {{"op", "state"}})["timeScale"], 0.0);
  const double before = Ok(*d, {{"op", "state"}})["time"];
  Ok(*d, {{"op", "call"}, {"static", "SaveManager.AddGold"}});
  Frames(*d, int(delay * 60) - 2);
  EXPECT_FALSE(Active(*d, "WinCanvas/Content"));
  const json after = Frames(*d, 4);
  EXPECT_TRUE(Active(*d, "WinCanvas/Content"));
  EXPECT_EQ(after["time"].get<double>(), before);  // the game clock never moved

  // Quit in the middle of a level; the next start resumes it with the same gold and no
  // gold boost left over.
  const json gold = Pref(*d, "Gold", "int");
  Ok(*d, {{"op", "setpref"}, {"key", "RVGoldMultiplier"}, {"type", "float"}, {"value", 2.5}});
  Ok(*d, {{"op", "app"}, {"event", "quit"}});
  EXPECT_EQ(d->Finish(), 0);

  auto again = Launch();
  EXPECT_EQ(Frames(*again, 2)["scene"], "Level002");
  EXPECT_EQ(Pref(*again, "Gold", "int"), gold);
  EXPECT_EQ(Pref(*again, "RVGoldMultiplier", "float"), 1.0);
  EXPECT_EQ(Pref(*again, "CurrentLevel", "int"), 2);
}

TEST_F(LevelCycleTest, AStoredLevelThatNoLongerExistsStartsLevel001) {
  {
    auto d = Launch();
    Ok(*d, {{"op", "setpref"}, {"key", "LevelToLoad"}, {"type", "string"}, {"value", "../../etc/Level999"}});
    Ok(*d, {{"op", "app"}, {"event", "quit"}});
  }
  auto d = Launch();
  EXPECT_EQ(Frames(*d, 2)["scene"], "Level001");
  json log = Ok(*d, {{"op", "log"}})["lines"];
  bool reported = false;
  for (const auto& l : log) reported = reported || l.get<std::string>().find("Level999") != std::string::npos;
  EXPECT_TRUE(reported) << log.dump();
}

TEST_F(LevelCycleTest, SoundSwitchedOffStaysOffAfterARelaunch) {
  {
    auto d = Launch();
    Ok(*d, {{"op", "frames"}, {"n", 5}});
    EXPECT_FALSE(Active(*d, "SettingsCanvas/Panel/SoundButton/Off"));
    Ok(*d, {{"op", "tap"}, {"path", "SettingsCanvas/Panel/SoundButton"}});
    EXPECT_TRUE(Active(*d, "SettingsCanvas/Panel/SoundButton/Off"));
    EXPECT_EQ(Ok(*d, {{"op", "pref"}, {"key", "SoundDisabled"}, {"type", "int"}})["value"], 1);
    EXPECT_EQ(d->Finish(), 0);
  }
  auto d = Launch();
  Ok(*d, {{"op", "frames"}, {"n", 2}});
  EXPECT_TRUE(Active(*d, "SettingsCanvas/Panel/SoundButton/Off"));
  EXPECT_FALSE(Active(*d, "SettingsCanvas/Panel/VibrationButton/Off"));
}

TEST_F(LevelCycleTest, FreeCurrencyShowsOnlyInADeveloperRun) {
  for (const bool developer : {false, true}) {
    SCOPED_TRACE(developer);
    auto d = Launch(developer);
    Ok(*d, {{"op", "frames"}, {"n", 5}});
    EXPECT_EQ(Active(*d, "DebugCanvas/Content/FreeCurrency/AddGold"), developer);
    if (developer) {
      const int gold = Ok(*d, {{"op", "pref"}, {"key", "Gold"}, {"type", "int"}})["value"];
      Ok(*d, {{"op", "tap"}, {"path", "DebugCanvas/Content/FreeCurrency/AddGold"}});
      EXPECT_EQ(Ok(*d, {{"op", "pref"}, {"key", "Gold"}, {"type", "int"}})["value"], gold + 100000);
    }
    EXPECT_EQ(d->Finish(), 0);
  }
}

}  // namespace
}  // namespace mf::test
