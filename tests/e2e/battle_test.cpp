// A battle through the automation driver and the real program, on the BattleTest scene (a
// level with units already on four of its slots): waves arrive, kills pay gold into the
// counter and the stage bar, a gold boost of 1.5 pays truncated amounts, and the full bar
// wins the level and opens the win panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/app/DriverProcess.h"

namespace mf::test {
namespace {

using nlohmann::json;

class BattleDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mf-e2e-battle-XXXXXX";
    dir_ = mkdtemp(tmpl);
    d_ = std::make_unique<DriverProcess>(
        std::vector<std::string>{"drive", "--data-dir", dir_.string(), "--seed", "11", "--scene", "BattleTest"});
    ASSERT_TRUE(d_->running());
  }
  void TearDown() override {
    d_.reset();
    std::filesystem::remove_all(dir_);
  }
  json Ok(const json& cmd) {
    json a = d_->Ask(cmd);
    EXPECT_TRUE(a.is_object() && a.value("ok", false)) << cmd.dump() << " -> " << a.dump();
    return a;
  }
  json Frames(int n) { return Ok({{"op", "frames"}, {"n", n}}); }
  int Gold() { return Ok({{"op", "pref"}, {"key", "Gold"}, {"type", "int"}})["value"]; }
  int Progress() { return Ok({{"op", "pref"}, {"key", "CurrentStageProgress"}, {"type", "int"}})["value"]; }
  json Get(const std::string& component, const std::string& field) {
    return Ok({{"op", "get"}, {"component", component}, {"field", field}})["value"];
  }
  int ActiveEnemies() {
    int n = 0;
    const json found = Ok({{"op", "find"}, {"component", "EnemyController"}});
    for (const json& e : found["entities"]) n += e["active"].get<bool>();
    return n;
  }

  std::filesystem::path dir_;
  std::unique_ptr<DriverProcess> d_;
};

TEST_F(BattleDriveTest, WavesArriveKillsPayIntoTheCounterAndTheBarAndTheLevelIsWon) {
  Frames(1);
  const int start = Gold();  // one summon's worth on a fresh store
  const int goal = Get("LevelProgressCanvas", "progressRequiredAmount");
  EXPECT_EQ(Progress(), 0);

  // The first wave is on its way, and the units shoot at it.
  Frames(120);
  EXPECT_GT(ActiveEnemies(), 0);
  int kills = 0;
  for (int f = 0; f < 1200 && kills == 0; f += 10) {
    Frames(10);
    kills = Gold() - start;
  }
  ASSERT_GT(kills, 0) << "no kill in 20 seconds";
  EXPECT_EQ(Progress(), Gold() - start);  // every gold gain also fills the stage bar
  EXPECT_EQ(Get("GoldCanvas", "textDisplay.text"), std::to_string(Gold()));
  EXPECT_FLOAT_EQ(Get("LevelProgressCanvas", "progressBar.fillAmount").get<float>(), float(Progress()) / float(goal));

  // A gold boost of 1.5: a normal enemy's 5 gold pays 7 (7.5 truncated), a fast one's 4 pays 6.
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
  // Every frame's gain is some kills of 7, 6 and the gem enemy's 9 (6 × 1.5); never an 8.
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
  EXPECT_EQ(Get("LevelProgressCanvas", "progressText.text"), std::to_string(Progress()) + "/" + std::to_string(goal));
}

}  // namespace
}  // namespace mf::test
