// A battle through the automation driver and the real program, on Level001 as a new player
// starts it: the test summons units onto the slots, waves arrive, kills pay gold into the
// counter and the stage bar, a gold boost of 1.5 pays truncated amounts, and the full bar
// wins the level and opens the win panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/app/DriverProcess.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

using nlohmann::json;

class BattleDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = std::make_unique<DriverProcess>(std::vector<std::string>{"drive", "--data-dir", dir_.Path().string(), "--seed", "11"});
    ASSERT_TRUE(d_->running());
  }
  void TearDown() override { d_.reset(); }
  json Ok(const json& cmd) { return d_->AskOk(cmd); }
  json Frames(int n) { return Ok({{"op", "frames"}, {"n", n}}); }
  int Pref(const char* key) { return Ok({{"op", "pref"}, {"key", key}, {"type", "int"}})["value"]; }
  int Gold() { return Pref("Gold"); }
  int Progress() { return Pref("CurrentStageProgress"); }
  void SetInt(const char* key, int value) { Ok({{"op", "setpref"}, {"key", key}, {"type", "int"}, {"value", value}}); }
  json Get(const std::string& component, const std::string& field) {
    return Ok({{"op", "get"}, {"component", component}, {"field", field}})["value"];
  }
  json Found(const char* component) { return Ok({{"op", "find"}, {"component", component}})["entities"]; }
  int ActiveEnemies() {
    int n = 0;
    for (const json& e : Found("EnemyController")) n += e["active"].get<bool>();
    return n;
  }

  TempDir dir_;
  std::unique_ptr<DriverProcess> d_;
};

TEST_F(BattleDriveTest, UnitsOnTheSlotsOfLevel001KillTheWavesFillTheBarAndWinTheLevel) {
  Frames(3);
  EXPECT_EQ(Ok({{"op", "state"}})["scene"], "Level001");  // where a fresh store starts
  EXPECT_EQ(Gold(), 10);                                  // one summon's worth
  EXPECT_EQ(Progress(), 0);
  const int goal = Get("LevelProgressCanvas", "progressRequiredAmount");
  EXPECT_EQ(goal, 650);  // Level001's stage goal

  // Six units summoned onto the slots, each standing on a slot of its own.
  SetInt("Gold", 300);
  for (int i = 0; i < 6; ++i) Ok({{"op", "tap"}, {"path", "UpgradePanel/Summon"}});
  const json units = Found("PlayerController");
  ASSERT_EQ(units.size(), 6u);
  std::set<json> slots;
  for (const json& spot : Found("PlayerSpot")) slots.insert(spot["position"]);
  std::set<json> taken;
  for (const json& u : units) {
    json feet = u["position"];
    feet[1] = 0.0f;
    taken.insert(feet);
  }
  EXPECT_EQ(taken.size(), 6u);
  for (const json& at : taken) EXPECT_TRUE(slots.count(at)) << at.dump() << " is no slot";
  const int start = Gold();
  EXPECT_EQ(Progress(), 0);  // spending does not touch the bar

  // The first wave is on its way, and the units shoot at it.
  Frames(120);
  EXPECT_GT(ActiveEnemies(), 0);
  int kills = 0;
  for (int f = 0; f < 1800 && kills == 0; f += 10) {
    Frames(10);
    kills = Gold() - start;
  }
  ASSERT_GT(kills, 0) << "no kill in 30 seconds";
  EXPECT_EQ(Progress(), Gold() - start);  // every gold gain also fills the stage bar
  EXPECT_EQ(Get("GoldCanvas", "textDisplay.text"), std::to_string(Gold()));
  EXPECT_FLOAT_EQ(Get("LevelProgressCanvas", "progressBar.fillAmount").get<float>(), float(Progress()) / float(goal));

  // The bar near its end, so the last kills are paid at a gold boost of 1.5: a normal
  // enemy's 5 gold pays 7 (7.5 truncated), a fast one's 4 pays 6, a gem enemy's 6 pays 9.
  SetInt("CurrentStageProgress", goal - 60);
  Ok({{"op", "setpref"}, {"key", "RVGoldMultiplier"}, {"type", "float"}, {"value", 1.5}});
  std::set<int> gains;
  bool won = false;
  for (int f = 0; f < 6000 && !won; ++f) {
    const int before = Gold();
    Frames(1);
    if (const int gain = Gold() - before; gain > 0) gains.insert(gain);
    won = Get("LevelManager", "won").get<bool>();
  }
  EXPECT_TRUE(gains.count(7)) << "gains seen: " << json(gains).dump();
  // Every frame's gain is some kills of 7, 6 and 9; never an 8.
  auto paid = [](int g) {
    for (int a = 0; a * 7 <= g; ++a)
      for (int b = 0; a * 7 + b * 6 <= g; ++b)
        if ((g - a * 7 - b * 6) % 9 == 0) return true;
    return false;
  };
  for (int gain : gains) EXPECT_TRUE(paid(gain)) << gain;

  // The full bar wins: the win panel opens after its real-time delay and freezes the game.
  ASSERT_TRUE(won);
  EXPECT_GE(Progress(), goal);
  Frames(95);
  EXPECT_TRUE(Ok({{"op", "entity"}, {"path", "WinCanvas/Content"}})["activeInHierarchy"].get<bool>());
  EXPECT_EQ(Ok({{"op", "state"}})["timeScale"], 0.0);
  ASSERT_LT(Progress(), goal + 50);  // the last kill passed the goal by a few gold
  EXPECT_EQ(Get("LevelProgressCanvas", "progressText.text"), std::to_string(Progress()) + "/650");
}

}  // namespace
}  // namespace mf::test
