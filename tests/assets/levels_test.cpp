// The level files as shipped: each places the shared level (templates/LevelCommon.json) and
// changes only what makes it that level; `check` holds every changed path to the templates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/battle/EnemySpawnerV2.h"
#include "game/economy/UpgradeCanvas.h"
#include "platform/data/AssetDatabase.h"
#include "platform/scene/MeshRenderer.h"
#include "tests/game/GameFixture.h"
#include "tests/support/CaseName.h"

namespace mf::test {
namespace {

namespace fs = std::filesystem;

struct Level {
  const char* scene;
  const char* next;
  const char* costs;
  int goal;
  int diamonds;
  uint32_t ground, path;  // colours as 0xRRGGBB
};

const Level kLevels[] = {
    {"Level001", "Level002", "Level001Costs", 1000, 10, 0x6fae4f, 0xb08d57},
    {"Level002", "Level003", "Level002Costs", 1500, 15, 0x8fae5a, 0xa58a6a},
    {"Level003", "Level001", "Level003Costs", 2000, 20, 0xc9b27a, 0x9c7650},
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.scene; }

Color Rgb(uint32_t rgb) {
  return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f, 1.0f};
}

std::vector<std::string> EntityPaths(const World& w) {
  std::vector<std::string> out;
  std::function<void(const Entity*)> walk = [&](const Entity* e) {
    out.push_back(e->Path());
    for (const Entity* c : e->children()) walk(c);
  };
  for (const Entity* r : w.roots()) walk(r);
  return out;
}

class LevelFileTest : public GameTest, public ::testing::WithParamInterface<Level> {};

TEST_P(LevelFileTest, BuildsTheSharedLevelWithItsOwnValues) {
  const Level& l = GetParam();
  Start(true, MF_SOURCE_DIR "/assets");
  ASSERT_TRUE(world().LoadSceneNow("Level001"));
  const std::vector<std::string> shared = EntityPaths(world());
  Start(true, MF_SOURCE_DIR "/assets");
  ASSERT_TRUE(world().LoadSceneNow(l.scene)) << ::testing::PrintToString(ErrorLines());
  EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
  EXPECT_EQ(EntityPaths(world()), shared);  // every level holds the same managers and panels

  ASSERT_TRUE(LevelManager::instance);
  EXPECT_EQ(LevelManager::instance->nextLevelName, l.next);
  EXPECT_EQ(LevelManager::instance->upgradeCosts->assetName(), l.costs);
  auto* progress = world().Find("HUD/StagePanel")->GetComponent<LevelProgressCanvas>();
  EXPECT_EQ(progress->progressRequiredAmount, l.goal);
  EXPECT_EQ(progress->upgradeCostObj->assetName(), l.costs);
  // The upgrade panels price with the level's own cost asset.
  EXPECT_EQ(world().Find("UpgradePanel")->GetComponent<UpgradeCanvas>()->upgradeCosts->assetName(), l.costs);
  EXPECT_EQ(world().Find("BaseUpgradePanel")->GetComponent<BaseUpgradeCanvas>()->upgradeCostObj->assetName(), l.costs);
  // So do the second-generation spawners, whose upgrade tier picks the waves.
  for (const char* spawner : {"Battlefield/Spawner/SpawnerV2", "Battlefield/GemSpawner/SpawnerV2"}) {
    const auto* v2 = world().Find(spawner)->GetComponent<EnemySpawnerV2>();
    ASSERT_TRUE(v2 && v2->upgradeCostObj) << spawner;
    EXPECT_EQ(v2->upgradeCostObj->assetName(), l.costs) << spawner;
  }
  EXPECT_EQ(world().Find("RewardCanvas")->GetComponent<DiamondsRewardCanvas>()->diamondsToGive, l.diamonds);
  EXPECT_EQ(world().Find("Playfield/Ground")->GetComponent<MeshRenderer>()->color, Rgb(l.ground));
  EXPECT_EQ(world().Find("Playfield/Path")->GetComponent<MeshRenderer>()->color, Rgb(l.path));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFileTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.scene); });

// A level file's change that names nothing of the shared level: `check` says which file,
// which JSON path, and what is there instead.
struct BadChange {
  const char* label;
  const char* from;  // a piece of Level002.json
  const char* to;
  const char* error;
};

const BadChange kBadChanges[] = {
    {"field", R"("diamondsToGive": 15)", R"("diamondsToGiv": 15)",
     "scenes/Level002.json: /entities/0/set/RewardCanvas/DiamondsRewardCanvas/diamondsToGiv: unknown field "
     "\"diamondsToGiv\" of DiamondsRewardCanvas; valid fields: content, amountDisplay, diamondsToGive, rVamountDisplay"},
    {"entity", R"("HUD/StagePanel")", R"("HUD/StagePanl")",
     "scenes/Level002.json: /entities/0/set/HUD~1StagePanl: no entity at path \"HUD/StagePanl\" in template "
     "\"LevelCommon\" (its paths start with \"Main Camera\", \"Playfield\", \"LevelManager\", \"HUD\", "
     "\"WinCanvas\", \"RewardCanvas\", \"Battlefield\", \"Board\", \"UpgradePanel\", \"BaseUpgradePanel\", "
     "\"OffersPanel\", \"MergeTutorial\", \"BuyWarriorTutCanvas\", \"SpeedUpTut\", \"SettingsCanvas\", \"DebugCanvas\")"},
    {"component", R"("LevelProgressCanvas": {)", R"("LevelProgresCanvas": {)",
     "scenes/Level002.json: /entities/0/set/HUD~1StagePanel/LevelProgresCanvas: unknown key "
     "\"LevelProgresCanvas\": neither an entity key (name, tag, layer, active, transform) nor a component of this "
     "entity (it has RectTransform, LevelProgressCanvas)"},
    {"scene name", R"("nextLevelName": "Level003")", R"("nextLevelName": "Level004")",
     "scenes/Level002.json: /entities/0/set/LevelManager/LevelManager/nextLevelName: no scene named \"Level004\""},
    {"asset", R"("upgradeCosts": {"asset": "Level002Costs"})", R"("upgradeCosts": {"asset": "Level002Cost"})",
     "scenes/Level002.json: /entities/0/set/LevelManager/LevelManager/upgradeCosts: no config asset named "
     "\"Level002Cost\""},
    {"spawner asset", R"("Battlefield/GemSpawner/SpawnerV2": {"EnemySpawnerV2": {"upgradeCostObj": {"asset": "Level002Costs"}})",
     R"("Battlefield/GemSpawner/SpawnerV2": {"EnemySpawnerV2": {"upgradeCostObj": {"asset": "Level02Costs"}})",
     "scenes/Level002.json: /entities/0/set/Battlefield~1GemSpawner~1SpawnerV2/EnemySpawnerV2/upgradeCostObj: no "
     "config asset named \"Level02Costs\""},
    {"spawner asset type", R"("Battlefield/Spawner/SpawnerV2": {"EnemySpawnerV2": {"upgradeCostObj": {"asset": "Level002Costs"}})",
     R"("Battlefield/Spawner/SpawnerV2": {"EnemySpawnerV2": {"upgradeCostObj": {"asset": "NormalWaves"}})",
     "scenes/Level002.json: /entities/0/set/Battlefield~1Spawner~1SpawnerV2/EnemySpawnerV2/upgradeCostObj: config "
     "asset \"NormalWaves\" is a SpawnSettingsList, expected UpgradeCostObj"},
};

void PrintTo(const BadChange& c, std::ostream* os) { *os << c.label; }

class BadChangeTest : public GameTest, public ::testing::WithParamInterface<BadChange> {};

TEST_P(BadChangeTest, CheckNamesTheFileAndPath) {
  const BadChange& c = GetParam();
  const fs::path assets = dir_ / "assets";
  fs::copy(MF_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
  const fs::path level = assets / "scenes" / "Level002.json";
  std::stringstream text;
  text << std::ifstream(level).rdbuf();
  std::string s = text.str();
  const size_t at = s.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.from;
  s.replace(at, std::string(c.from).size(), c.to);
  std::ofstream(level, std::ios::trunc) << s;

  Start(true, assets);
  EXPECT_EQ(engine_->Find<AssetDatabase>()->CheckAll(), std::vector<std::string>{c.error});
  EXPECT_FALSE(world().LoadSceneNow("Level002"));
  EXPECT_TRUE(world().roots().empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, BadChangeTest, ::testing::ValuesIn(kBadChanges), LabelName());

}  // namespace
}  // namespace mf::test
