// Designer data that the game reads unguarded is refused at load, with the file and field.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/boosts/SpeedUpCanvas.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "platform/data/AssetDatabase.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

// Writes small JSON assets and scenes into the test's own folder, starts the engine on them, and
// checks which ones load and what the error lines say about the rest. The files are written before
// Start(), and the configs and scenes are asked for after it. A refused config comes back as null
// and a refused scene as false. Since one file can hold several mistakes, the checks look for a
// line naming both the file and the field instead of relying on the refusal alone.
class DataRulesTest : public GameTest {
 protected:
  // Creates the folders on the way, so a path such as "config/One.json" needs no setup. A second
  // write to the same path replaces the first.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir_ / "assets" / rel).parent_path());
    std::ofstream(dir_ / "assets" / rel) << text;
  }
  AssetDatabase& Db() { return *engine_->Find<AssetDatabase>(); }
  // Both strings must stand in the same line: a file named in one error and a field named in
  // another do not count as a match.
  bool ErrorMentions(const std::string& a, const std::string& b) {
    for (const std::string& line : ErrorLines())
      if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
  }
};

TEST_F(DataRulesTest, EmptyListsAndMissingAssetsAreRefused) {
  // A valid list that the other files refer to, so that their errors come from the mistakes
  // planted in them and not from a dangling name.
  Write("config/One.json", R"({"type": "FloatList", "values": [1.0]})");
  Write("config/Empty.json", R"({"type": "FloatList", "values": []})");
  // Two mistakes in one asset: playerUpgradeCosts is empty and eliteEnemyGemUpgradeMultiplier is
  // left out. Both are expected in the errors, so the load must not stop at the first.
  Write("config/NoSummonPrices.json", R"({"type": "UpgradeCostObj", "playerUpgradeCosts": [],
    "enemyUpgradeCosts": [1], "baseUpgradeCosts": [1],
    "playerCostMultiplier": {"asset": "One"}, "enemyCostMultiplier": {"asset": "One"},
    "baseUpgradeCostMultiplier": {"asset": "One"}, "goldBaseUpgradeMultiplier": {"asset": "One"},
    "baseUnitUpgradeMultiplier": {"asset": "One"}, "clickSpeedUpgradeMultiplier": {"asset": "One"},
    "gemEnemyRateUpgradeMultiplier": {"asset": "One"}, "enemyRateUpUpgradeMultiplier": {"asset": "One"}})");
  // The goal of 0 is present but out of range, while upgradeCostObj is not given at all. Each
  // needs its own error.
  Write("scenes/BadGoal.json", R"({"entities": [{"name": "Canvas", "components": [
    {"type": "LevelProgressCanvas", "progressRequiredAmount": 0, "multiplier": {"asset": "One"}}]}]})");
  // Level999 is a scene that this test never writes, and upgradeCosts is left out.
  Write("scenes/BadNext.json", R"({"entities": [{"name": "Level", "components": [
    {"type": "LevelManager", "nextLevelName": "Level999", "winCanvasDelay": 1.0}]}]})");
  Start();

  // The good list must load beside the bad ones: one refused file does not take the others down.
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

// The speed-up and the base-upgrade panel as a level file holds them.
TEST_F(DataRulesTest, ThePanelsLoadFromDesignerDataAndRefuseWhatTheyCannotRead) {
  Write("config/One.json", R"({"type": "FloatList", "values": [1.0]})");
  // Two values in each list against one price in each list of Prices: a row starts on its first
  // value and each purchase moves it one further, so values must number prices plus one.
  Write("config/Values.json", R"({"type": "BaseUpgradeValuesObj", "incomeValues": [1, 2],
    "baseUnitValues": ["a", "b"], "clockPowerValues": [1.5, 2.0], "gemEnemyRateValues": [0, 0.1],
    "enemyRateUpValues": [0, 0.1], "eliteEnemyGemValues": [0, 0.1]})");
  Write("config/Prices.json", R"({"type": "BaseUpgradeCostObj", "incomeUpgradeCosts": [5],
    "baseUnitUpgradeCosts": [5], "clickPowerUpgradeCosts": [5], "gemEnemyRateUpgradeCosts": [5],
    "enemyRateUpUpgradeCosts": [5], "eliteEnemyGemUpgradeCosts": [5]})");
  // Left without its closing brace, because the loop below appends the nine weight lists as
  // further members. The brace is added when the file is written.
  std::string costs = R"({"type": "UpgradeCostObj", "playerUpgradeCosts": [1], "enemyUpgradeCosts": [1],
    "baseUpgradeCosts": [1])";
  for (const char* list : {"playerCostMultiplier", "enemyCostMultiplier", "baseUpgradeCostMultiplier",
                           "goldBaseUpgradeMultiplier", "baseUnitUpgradeMultiplier", "clickSpeedUpgradeMultiplier",
                           "gemEnemyRateUpgradeMultiplier", "enemyRateUpUpgradeMultiplier",
                           "eliteEnemyGemUpgradeMultiplier"})
    costs += std::string(", \"") + list + "\": {\"asset\": \"One\"}";
  Write("config/Costs.json", costs + "}");
  // `field` and `value` replace what the income row names.
  auto scene = [](const std::string& prices, const std::string& speedUp, const std::string& field = "",
                  const std::string& value = "") {
    std::string rows, refs;
    const char* names[] = {"incomeUpgradeSettings", "baseUnitUpgradeSettings", "clickPowerUpgradeSettings",
                           "gemEnemyRateUpgradeSettings", "enemyRateUpUpgradeSettings",
                           "eliteEnemyGemUpgradeSettings"};
    // Each row names its key and its lists, as the shipped placements do.
    const char* lists[][4] = {
        {"IncomeLevel", "incomeUpgradeCosts", "incomeValues", "goldBaseUpgradeMultiplier"},
        {"BaseUnitLevel", "baseUnitUpgradeCosts", "baseUnitValues", "baseUnitUpgradeMultiplier"},
        {"ClickPowerLevel", "clickPowerUpgradeCosts", "clockPowerValues", "clickSpeedUpgradeMultiplier"},
        {"GemEnemyRateLevel", "gemEnemyRateUpgradeCosts", "gemEnemyRateValues", "gemEnemyRateUpgradeMultiplier"},
        {"EnemyRateUpLevel", "enemyRateUpUpgradeCosts", "enemyRateUpValues", "enemyRateUpUpgradeMultiplier"},
        {"EliteEnemyGemLevel", "eliteEnemyGemUpgradeCosts", "eliteEnemyGemValues", "eliteEnemyGemUpgradeMultiplier"}};
    const char* fields[] = {"levelKey", "costList", "valueList", "weightList"};
    // The index ties three things together: the name Row0 to Row5, the lists in `lists` and the
    // panel's field in `names`. Reordering one array without the other would attach a row to the
    // wrong field.
    for (int i = 0; i < 6; ++i) {
      std::string named;
      // Only row 0 can be altered: where `field` equals one of the four names, `value` takes the
      // place of the usual entry. With the default empty `field` nothing matches and all six rows
      // stay valid.
      for (int f = 0; f < 4; ++f)
        named += std::string(", \"") + fields[f] + "\": \"" + (i == 0 && field == fields[f] ? value : lists[i][f]) + "\"";
      // valueFormat is not among the four fields above, so it is written only when a case asks for
      // it. The other scenes leave it out, and Good shows that a row loads without it.
      if (i == 0 && field == "valueFormat") named += ", \"valueFormat\": \"" + value + "\"";
      // The comma goes before each row but the first, which keeps the joined array valid JSON.
      rows += std::string(i ? "," : "") + R"({"name": "Row)" + std::to_string(i) +
              R"(", "components": [{"type": "BaseUpgradeContent", "levelToUnlock": 4)" + named + "}]}";
      // The panel refers to its rows by entity path, such as "Panel/Row0", so the names here must
      // match those just written.
      refs += std::string(", \"") + names[i] + R"(": {"entity": "Panel/Row)" + std::to_string(i) + "\"}";
    }
    // speedUp is pasted in as raw JSON members right after a comma, so it must hold at least one
    // member. The rows become children of Panel, which is what makes the "Panel/Row" paths
    // resolve.
    return R"({"entities": [{"name": "SpeedUp", "components": [{"type": "SpeedUpCanvas", )" + speedUp +
           R"(}]}, {"name": "Panel", "components": [{"type": "BaseUpgradeCanvas", "upgradeCosts": {"asset": ")" +
           prices + R"("}, "upgradeValues": {"asset": "Values"}, "upgradeCostObj": {"asset": "Costs"})" + refs +
           R"(}], "children": [)" + rows + "]}]}";
  };
  // The only scene here that gives the speed-up panel its baseUpgradeValue. The ones below leave
  // it out, so for them a false from the load is not enough, and the error text is what ties the
  // refusal to the planted mistake.
  Write("scenes/Good.json", scene("Prices", R"("baseUpgradeValue": {"asset": "Values"}, "speedUpDuration": 2.5)"));
  // Click power has two prices here, which calls for three values, but Values holds two.
  Write("config/FewValues.json", R"({"type": "BaseUpgradeCostObj", "incomeUpgradeCosts": [5],
    "baseUnitUpgradeCosts": [5], "clickPowerUpgradeCosts": [5, 8], "gemEnemyRateUpgradeCosts": [5],
    "enemyRateUpUpgradeCosts": [5], "eliteEnemyGemUpgradeCosts": [5]})");
  Write("scenes/Bad.json", scene("FewValues", R"("speedUpDuration": 2.5)"));
  // The income row clamps its index, yet a value list that does not end at the maximum level
  // shows the maximum too early or never: refused as well.
  Write("config/ManyIncomePrices.json", R"({"type": "BaseUpgradeCostObj", "incomeUpgradeCosts": [5, 8, 9],
    "baseUnitUpgradeCosts": [5], "clickPowerUpgradeCosts": [5], "gemEnemyRateUpgradeCosts": [5],
    "enemyRateUpUpgradeCosts": [5], "eliteEnemyGemUpgradeCosts": [5]})");
  // Three income prices call for four values, and Values holds two.
  Write("scenes/BadIncome.json", scene("ManyIncomePrices", R"("speedUpDuration": 2.5)"));
  // A row names its level's key, its lists and its format: a name that reads nothing, or a
  // key of another stored value, is refused at the row.
  struct BadRow {
    // `field` and `value` go to the scene builder for row 0, and `mentions` is the text that the
    // error line must contain.
    const char* field;
    const char* value;
    const char* mentions;
  };
  // The cases differ in kind: incomeCosts and incomeValue name no list, while playerUpgradeCosts
  // does exist in Costs but holds prices, not weights. "Gold" is well formed yet already stores
  // something else, and "Income Level" fails on its space.
  const BadRow badRows[] = {
      {"costList", "incomeCosts", R"(row Row0: costList "incomeCosts")"},
      {"valueList", "incomeValue", R"(row Row0: valueList "incomeValue")"},
      {"weightList", "playerUpgradeCosts", R"(row Row0: weightList "playerUpgradeCosts")"},
      {"levelKey", "Gold", "not Gold (another stored value of the game)"},
      {"levelKey", "Income Level", "/levelKey: expected a store key of letters and digits"},
      {"valueFormat", "Times", "/valueFormat: expected \"Multiplier\", \"Percent\" or \"Text\""},
  };
  // One scene file per case, numbered by its index. The loop at the end of the test rebuilds the
  // same names to load them.
  for (size_t i = 0; i < std::size(badRows); ++i)
    Write("scenes/BadRow" + std::to_string(i) + ".json",
          scene("Prices", R"("speedUpDuration": 2.5)", badRows[i].field, badRows[i].value));
  Start();

  ASSERT_TRUE(world().LoadSceneNow("Good")) << ErrorLines().front();
  ASSERT_TRUE(SpeedUpCanvas::instance && BaseUpgradeCanvas::instance);
  EXPECT_FLOAT_EQ(SpeedUpCanvas::instance->speedUpDuration, 2.5f);
  EXPECT_FLOAT_EQ(SpeedUpCanvas::instance->SpeedMultiplier(), 1.5f);
  EXPECT_EQ(BaseUpgradeCanvas::instance->eliteEnemyGemUpgradeSettings->levelToUnlock, 4);
  // The last of the six references must land on the last row, which shows that the paths were
  // resolved one by one.
  EXPECT_EQ(BaseUpgradeCanvas::instance->eliteEnemyGemUpgradeSettings->entity().name(), "Row5");

  // Two separate mistakes in one scene, the missing baseUpgradeValue and the short click power
  // list, must both be reported.
  EXPECT_FALSE(world().LoadSceneNow("Bad"));
  EXPECT_TRUE(ErrorMentions("scenes/Bad.json", "baseUpgradeValue"));
  EXPECT_TRUE(ErrorMentions("scenes/Bad.json", "upgradeValues"));  // click power: 2 prices, 2 values
  EXPECT_FALSE(world().LoadSceneNow("BadIncome"));
  EXPECT_TRUE(ErrorMentions("scenes/BadIncome.json", "every value list exactly one entry longer"));
  for (size_t i = 0; i < std::size(badRows); ++i) {
    SCOPED_TRACE(badRows[i].mentions);
    const std::string file = "scenes/BadRow" + std::to_string(i) + ".json";
    EXPECT_FALSE(world().LoadSceneNow("BadRow" + std::to_string(i)));
    EXPECT_TRUE(ErrorMentions(file, badRows[i].mentions)) << ::testing::PrintToString(ErrorLines());
  }
}

}  // namespace
}  // namespace mf::test
