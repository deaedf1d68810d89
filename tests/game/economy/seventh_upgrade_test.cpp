// A seventh permanent upgrade added to a copy of the shipped data by the steps of
// docs/architecture.md — its lists, its placement with its key, its texts — passes the data
// check, shows in the panel, sells, is stored and shows again after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/BaseUpgradeCostObj.h"
#include "game/core/BaseUpgradeValuesObj.h"
#include "game/core/SaveManager.h"
#include "game/core/UpgradeCostObj.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "kit/I18nManager.h"
#include "platform/core/Reflect.h"
#include "platform/data/AssetDatabase.h"
#include "platform/ui/Button.h"
#include "tests/game/GameFixture.h"

namespace mf::test {

// The new lists, as a field each of the three assets (here in types of the test's own).
class ShieldValuesObj : public BaseUpgradeValuesObj {
 public:
  std::vector<float> shieldValues;
};
class ShieldCostObj : public BaseUpgradeCostObj {
 public:
  std::vector<int> shieldUpgradeCosts;
};
class ShieldTierCostObj : public UpgradeCostObj {
 public:
  Ref<FloatList> shieldUpgradeMultiplier;
};

MF_TYPE(ShieldValuesObj, BaseUpgradeValuesObj) { t.Field("shieldValues", &ShieldValuesObj::shieldValues).NonEmpty(); }
MF_TYPE(ShieldCostObj, BaseUpgradeCostObj) {
  t.Field("shieldUpgradeCosts", &ShieldCostObj::shieldUpgradeCosts).NonEmpty();
}
MF_TYPE(ShieldTierCostObj, UpgradeCostObj) {
  t.Field("shieldUpgradeMultiplier", &ShieldTierCostObj::shieldUpgradeMultiplier);
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kRow = "BaseUpgradePanel/Content/Window/List/Rows/Shield";

class SeventhUpgradeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    assets_ = dir_ / "assets-with-shield";
    fs::copy(fs::path(MF_SOURCE_DIR) / "assets", assets_, fs::copy_options::recursive);
    // The lists: the values one longer than the prices, and a tier-weight list.
    Edit("config/BaseUpgradeValues.json", [](json& d) {
      d["type"] = "ShieldValuesObj";
      d["shieldValues"] = {0.0, 0.1, 0.25};
    });
    Edit("config/BaseUpgradeCosts.json", [](json& d) {
      d["type"] = "ShieldCostObj";
      d["shieldUpgradeCosts"] = {4, 9};
    });
    // Every level's costs: each level places the panel with its own.
    for (const auto& entry : fs::directory_iterator(assets_ / "config")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("Level", 0) != 0 || name.find("Costs.json") == std::string::npos) continue;
      Edit("config/" + name, [](json& d) {
        d["type"] = "ShieldTierCostObj";
        d["shieldUpgradeMultiplier"] = d["goldBaseUpgradeMultiplier"];
      });
    }
    // The placement: one more row of the panel, naming its key, lists, format and title.
    Edit("templates/BaseUpgradePanel.json", [](json& d) {
      json* rows = Find(d, "Rows");
      ASSERT_NE(rows, nullptr);
      (*rows)["children"].push_back(json::parse(R"({"template": "BaseUpgradeRow", "name": "Shield",
        "params": {"levelKey": "ShieldLevel", "costList": "shieldUpgradeCosts", "valueList": "shieldValues",
                   "weightList": "shieldUpgradeMultiplier", "valueFormat": "Percent", "unlockStage": 2,
                   "title": "Shield", "titleKey": "base.shield"},
        "set": {"BaseUpgradeRow": {"RectTransform": {"anchoredPosition": [0, -1282]}}}})"));
      for (json& c : (*rows)["components"])  // one row taller, for the list to scroll to it
        if (c["type"] == "RectTransform") c["sizeDelta"][1] = c["sizeDelta"][1].get<float>() + 212;
    });
    // The texts: the title in every language table.
    for (const auto& entry : fs::directory_iterator(assets_ / "i18n"))
      if (entry.path().extension() == ".json")
        Edit(fs::relative(entry.path(), assets_).string(),
             [code = entry.path().stem().string()](json& d) { d["base.shield"] = "Shield " + code; });
  }

  template <class F>
  void Edit(const std::string& file, F change) {
    json doc;
    std::ifstream(assets_ / file) >> doc;
    change(doc);
    std::ofstream(assets_ / file) << doc.dump(2);
  }
  static json* Find(json& e, const std::string& name) {
    if (e.is_object() && e.value("name", "") == name && !e.contains("template")) return &e;
    if (e.is_object() && e.contains("children"))
      for (json& c : e["children"])
        if (json* found = Find(c, name)) return found;
    return nullptr;
  }
  std::string TextAt(const std::string& path) {
    Entity* e = world().Find(std::string(kRow) + "/" + path);
    EXPECT_NE(e, nullptr) << path;
    return e && e->GetComponent<Text>() ? e->GetComponent<Text>()->text : "";
  }
  // The whole game from its boot scene (the kit with its language tables), up to the level.
  void OpenLevel() {
    ASSERT_TRUE(world().LoadSceneNow("Boot")) << ::testing::PrintToString(ErrorLines());
    for (int i = 0; i < 600 && !BaseUpgradeCanvas::instance; ++i) Frames(1);
    ASSERT_TRUE(BaseUpgradeCanvas::instance) << ::testing::PrintToString(ErrorLines());
    Frames(2);
    BaseUpgradeCanvas::instance->OpenContent();
    Frames(1);
  }

  fs::path assets_;
};

TEST_F(SeventhUpgradeTest, ShowsSellsStoresAndComesBack) {
  Start(true, assets_);
  const std::vector<std::string> errors = engine_->Find<AssetDatabase>()->CheckAll();
  ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

  SaveManager::SetCurrentLevel(3);
  SaveManager::SetCurrentDiamonds(20);
  OpenLevel();
  ASSERT_TRUE(I18nManager::instance);
  EXPECT_EQ(TextAt("Title"), "Shield " + I18nManager::instance->GetLanguage());
  EXPECT_EQ(TextAt("Unlocked/LevelCaption/Text"), "Lv 1");
  EXPECT_EQ(TextAt("Unlocked/Values/Current"), "+0%");
  EXPECT_EQ(TextAt("Unlocked/Values/Next"), "+10%");
  EXPECT_EQ(TextAt("Unlocked/Price/Cost"), "4");

  // Bought through the row's own button, as a player would.
  Entity* price = world().Find(std::string(kRow) + "/Unlocked/Price");
  ASSERT_TRUE(price && price->GetComponent<Button>());
  const float tiers = SaveManager::TotalBaseLevels();
  price->GetComponent<Button>()->Click();
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 16);
  EXPECT_EQ(SaveManager::UpgradeLevel("ShieldLevel"), 1);
  EXPECT_EQ(SaveManager::IncomeLevel(), 0);  // the other rows keep their levels
  EXPECT_GT(SaveManager::TotalBaseLevels(), tiers);
  EXPECT_EQ(TextAt("Unlocked/LevelCaption/Text"), "Lv 2");
  EXPECT_EQ(TextAt("Unlocked/Values/Current"), "+10%");
  EXPECT_EQ(TextAt("Unlocked/Price/Cost"), "9");

  // A quit and relaunch: the stored level comes back into the row.
  Start(true, assets_);
  EXPECT_TRUE(store().HasKey("ShieldLevel"));
  EXPECT_EQ(SaveManager::UpgradeLevel("ShieldLevel"), 1);
  OpenLevel();
  EXPECT_EQ(TextAt("Unlocked/LevelCaption/Text"), "Lv 2");
  EXPECT_EQ(TextAt("Unlocked/Values/Next"), "+25%");
  EXPECT_EQ(TextAt("Unlocked/Price/Cost"), "9");
}

// Stage-locked until its unlock stage, like the shipped later rows.
TEST_F(SeventhUpgradeTest, WaitsForItsUnlockStage) {
  Start(true, assets_);
  SaveManager::SetCurrentLevel(1);
  ASSERT_TRUE(world().LoadSceneNow("Level001"));
  Frames(2);
  ASSERT_TRUE(BaseUpgradeCanvas::instance);
  BaseUpgradeCanvas::instance->UpdateAllDisplay();
  EXPECT_TRUE(world().Find(std::string(kRow) + "/Locked")->activeSelf());
  EXPECT_FALSE(world().Find(std::string(kRow) + "/Unlocked")->activeSelf());
  EXPECT_EQ(TextAt("Locked/Text"), "Reach Stage 2 to Unlock.");
}

}  // namespace
}  // namespace mf::test
