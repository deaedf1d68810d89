// Designer data that the game reads unguarded is refused at load, with the file and field.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/data/AssetDatabase.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

class DataRulesTest : public GameTest {
 protected:
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir_ / "assets" / rel).parent_path());
    std::ofstream(dir_ / "assets" / rel) << text;
  }
  AssetDatabase& Db() { return *engine_->Find<AssetDatabase>(); }
  bool ErrorMentions(const std::string& a, const std::string& b) {
    for (const std::string& line : ErrorLines())
      if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
  }
};

TEST_F(DataRulesTest, EmptyListsAndMissingAssetsAreRefused) {
  Write("config/One.json", R"({"type": "FloatList", "values": [1.0]})");
  Write("config/Empty.json", R"({"type": "FloatList", "values": []})");
  Write("config/NoSummonPrices.json", R"({"type": "UpgradeCostObj", "playerUpgradeCosts": [],
    "enemyUpgradeCosts": [1], "baseUpgradeCosts": [1],
    "playerCostMultiplier": {"asset": "One"}, "enemyCostMultiplier": {"asset": "One"},
    "baseUpgradeCostMultiplier": {"asset": "One"}, "goldBaseUpgradeMultiplier": {"asset": "One"},
    "baseUnitUpgradeMultiplier": {"asset": "One"}, "clickSpeedUpgradeMultiplier": {"asset": "One"},
    "gemEnemyRateUpgradeMultiplier": {"asset": "One"}, "enemyRateUpUpgradeMultiplier": {"asset": "One"}})");
  Write("scenes/BadGoal.json", R"({"entities": [{"name": "Canvas", "components": [
    {"type": "LevelProgressCanvas", "progressRequiredAmount": 0, "multiplier": {"asset": "One"}}]}]})");
  Write("scenes/BadNext.json", R"({"entities": [{"name": "Level", "components": [
    {"type": "LevelManager", "nextLevelName": "Level999", "winCanvasDelay": 1.0}]}]})");
  Start();

  EXPECT_NE(Db().Config("One"), nullptr);
  EXPECT_EQ(Db().Config("Empty"), nullptr);
  EXPECT_TRUE(ErrorMentions("config/Empty.json", "/values"));
  EXPECT_EQ(Db().Config("NoSummonPrices"), nullptr);
  EXPECT_TRUE(ErrorMentions("config/NoSummonPrices.json", "/playerUpgradeCosts"));
  EXPECT_TRUE(ErrorMentions("config/NoSummonPrices.json", "eliteEnemyGemUpgradeMultiplier"));

  EXPECT_FALSE(world().LoadSceneNow("BadGoal"));
  EXPECT_TRUE(ErrorMentions("scenes/BadGoal.json", "progressRequiredAmount"));
  EXPECT_TRUE(ErrorMentions("scenes/BadGoal.json", "upgradeCostObj"));
  EXPECT_FALSE(world().LoadSceneNow("BadNext"));
  EXPECT_TRUE(ErrorMentions("scenes/BadNext.json", "nextLevelName"));
  EXPECT_TRUE(ErrorMentions("scenes/BadNext.json", "upgradeCosts"));
}

}  // namespace
}  // namespace mf::test
