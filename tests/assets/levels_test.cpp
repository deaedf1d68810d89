// The level files as shipped: each places the shared level (templates/LevelCommon.json) and
// changes only what makes it that level; `check` holds every changed path to the templates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <algorithm>

#include "game/battle/EnemyController.h"
#include "game/battle/EnemySpawner.h"
#include "game/battle/EnemySpawnerV2.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "game/core/BaseUpgradeCostObj.h"
#include "game/core/BaseUpgradeValuesObj.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/core/SaveManager.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavigationSystem.h"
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
  const char* waves;  // the enemy spawner's wave list
};

const Level kLevels[] = {
    {"Level001", "Level002", "Level001Costs", "NormalWaves"},
    {"Level002", "Level003", "Level002Costs", "NormalWaves"},
    {"Level003", "Level004", "Level003Costs", "NormalWaves"},
    {"Level004", "Level005", "Level004Costs", "Level004Waves"},
    {"Level005", "Level006", "Level005Costs", "Level005Waves"},
    {"Level006", "Level007", "Level006Costs", "Level006Waves"},
    {"Level007", "Level008", "Level007Costs", "Level007Waves"},
    {"Level008", "Level009", "Level008Costs", "Level008Waves"},
    {"Level009", "Level010", "Level009Costs", "Level009Waves"},
    {"Level010", "Level001", "Level010Costs", "Level010Waves"},
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.scene; }

// Lists paths depth first, a parent before its children, so two equal lists mean the same names,
// nesting and sibling order.
std::vector<std::string> EntityPaths(const World& w) {
  std::vector<std::string> out;
  // A std::function, because the lambda has to call itself by name.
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
  // Every level holds the shared managers and panels; its own layout pieces come on top.
  const std::vector<std::string> paths = EntityPaths(world());
  for (const std::string& p : shared) EXPECT_NE(std::find(paths.begin(), paths.end(), p), paths.end()) << p;

  ASSERT_TRUE(LevelManager::instance);
  EXPECT_EQ(LevelManager::instance->nextLevelName, l.next);
  EXPECT_EQ(LevelManager::instance->upgradeCosts->assetName(), l.costs);
  auto* progress = world().Find("HUD/StagePanel")->GetComponent<LevelProgressCanvas>();
  EXPECT_GT(progress->progressRequiredAmount, 0);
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
  EXPECT_GT(world().Find("RewardCanvas")->GetComponent<DiamondsRewardCanvas>()->diamondsToGive, 0);
  EXPECT_EQ(world().Find("Battlefield/Spawner")->GetComponent<EnemySpawner>()->spawnSettings->assetName(), l.waves);
  // A level with wave lists of its own plays them in both samples: its second-generation
  // spawners, which take over under the upgrade-tier sample, hold those lists for every tier.
  if (std::string(l.waves) != "NormalWaves") {
    const std::string gemWaves = std::string(l.scene) + "GemWaves";
    EXPECT_EQ(world().Find("Battlefield/GemSpawner")->GetComponent<EnemySpawner>()->spawnSettings->assetName(), gemWaves);
    for (auto [spawner, waves] : {std::pair<const char*, std::string>{"Battlefield/Spawner/SpawnerV2", l.waves},
                                  std::pair<const char*, std::string>{"Battlefield/GemSpawner/SpawnerV2", gemWaves}}) {
      const auto& lists = world().Find(spawner)->GetComponent<EnemySpawnerV2>()->allSpawnSettings;
      ASSERT_EQ(lists.size(), 1u) << spawner;
      ASSERT_TRUE(lists[0]) << spawner;
      EXPECT_EQ(lists[0]->assetName(), waves) << spawner;
    }
  }
  // The path is the shared one or the level's own lanes, all of one colour, which the ground
  // is not.
  std::vector<const MeshRenderer*> pathPieces;
  for (const MeshRenderer* m : world().FindAll<MeshRenderer>(false))
    if (m->entity().activeInHierarchy() && (m->entity().name() == "Lane" || m->entity().Path() == "Playfield/Path"))
      pathPieces.push_back(m);
  ASSERT_FALSE(pathPieces.empty());
  for (const MeshRenderer* m : pathPieces) EXPECT_EQ(m->color, pathPieces[0]->color) << m->entity().Path();
  EXPECT_NE(world().Find("Playfield/Ground")->GetComponent<MeshRenderer>()->color, pathPieces[0]->color);

  // Enemies can walk the whole path: from the spawn point to the destination, through the
  // gem enemies' waypoint.
  auto* nav = NavigationSystem::Current();
  ASSERT_TRUE(nav && nav->mesh());
  const Vec3 spawn = world().Find("Battlefield/SpawnPoint")->transform().position();
  const Vec3 way = world().Find("Battlefield/Waypoint")->transform().position();
  const Vec3 end = world().Find("Battlefield/Destination")->transform().position();
  for (auto [from, to] : {std::pair{spawn, end}, std::pair{spawn, way}, std::pair{way, end}}) {
    const std::vector<Vec3> corners = nav->mesh()->FindPath(from, to, Vec3(0.5f, 1, 0.5f));
    ASSERT_FALSE(corners.empty());
    EXPECT_LT(glm::length(corners.back() - to), 0.3f) << "stops at " << corners.back().x << ", " << corners.back().z;
  }
}

// The scene name becomes part of the test name, where GoogleTest wants unique names without spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(Levels, LevelFileTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.scene); });

// A newly reached level starts with the gold of one summon, and the base upgrades bought with
// diamonds before that summon never price it out of reach: a player with no unit and too
// little gold would have no way to earn any. In both samples, whose upgrade tiers differ.
class LevelStartGoldTest : public GameTest, public ::testing::WithParamInterface<std::tuple<Level, bool>> {};

TEST_P(LevelStartGoldTest, BuysTheFirstSummonWhateverTheBaseUpgradesBoughtBeforeIt) {
  const auto& [l, upgradeTier] = GetParam();
  Start(true, MF_SOURCE_DIR "/assets");
  store().SetString("VELM_PLAYER_SAMPLE1", upgradeTier ? "1-UpgradeTier" : "1-control");
  MakeKit(1, {"UpgradeTier"});
  const int place = int(std::find_if(std::begin(kLevels), std::end(kLevels),
                                     [&](const Level& k) { return std::string(k.scene) == l.scene; }) -
                        std::begin(kLevels));
  SaveManager::SetCurrentLevel(place + 2);  // past stage 1, where the panel is shut
  SaveManager::SetCurrentDiamonds(100000);
  ASSERT_TRUE(world().LoadSceneNow(l.scene)) << ::testing::PrintToString(ErrorLines());
  Frames(2);
  UpgradeCanvas& panel = *UpgradeCanvas::instance;
  BaseUpgradeCanvas& base = *BaseUpgradeCanvas::instance;
  EXPECT_EQ(SaveManager::Gold(), panel.upgradeCosts->PlayerUpgradeCost());
  void (BaseUpgradeCanvas::*const rows[])() = {
      &BaseUpgradeCanvas::UpgradeIncome,       &BaseUpgradeCanvas::UpgradeBaseUnit,
      &BaseUpgradeCanvas::UpgradeClickPower,   &BaseUpgradeCanvas::UpgradeGemEnemyRate,
      &BaseUpgradeCanvas::UpgradeEnemyRateUp,  &BaseUpgradeCanvas::UpgradeEliteEnemyGem};
  // Every row to its maximum, one level of each in turn.
  for (int round = 0; round < 10; ++round)
    for (auto row : rows) {
      (base.*row)();
      ASSERT_GE(SaveManager::Gold(), panel.upgradeCosts->PlayerUpgradeCost())
          << "round " << round << ", tier " << panel.upgradeCosts->TotalBaseUpgradeLevels();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStartGoldTest, ::testing::Combine(::testing::ValuesIn(kLevels), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).scene) +
                                  (std::get<1>(info.param) ? "_UpgradeTier" : "_control");
                         });

// Luck enters the shipped economy only through the elite-gem upgrade: before its first level an
// elite drops no diamond (a chance of 0.0 would still drop on one roll in a hundred), and that
// first level is priced above the base upgrades' first steps.
using ShippedEconomyTest = GameTest;

TEST_F(ShippedEconomyTest, ElitesDropNoDiamondBeforeTheEliteGemUpgrade) {
  Start(true, MF_SOURCE_DIR "/assets");
  auto* values = engine_->Find<AssetDatabase>()->Config<BaseUpgradeValuesObj>("BaseUpgradeValues");
  auto* costs = engine_->Find<AssetDatabase>()->Config<BaseUpgradeCostObj>("BaseUpgradeCosts");
  ASSERT_TRUE(values && costs);
  ASSERT_GE(values->eliteEnemyGemValues.size(), 2u);
  int before = 0, first = 0;
  for (int roll = 0; roll < 100; ++roll) {
    before += EnemyController::GemDrops(values->eliteEnemyGemValues[0], roll);
    first += EnemyController::GemDrops(values->eliteEnemyGemValues[1], roll);
  }
  EXPECT_EQ(before, 0);
  EXPECT_EQ(first, 11);
  ASSERT_FALSE(costs->eliteEnemyGemUpgradeCosts.empty());
  for (const auto* list : {&costs->incomeUpgradeCosts, &costs->baseUnitUpgradeCosts, &costs->clickPowerUpgradeCosts,
                           &costs->gemEnemyRateUpgradeCosts, &costs->enemyRateUpUpgradeCosts})
    EXPECT_GT(costs->eliteEnemyGemUpgradeCosts[0], list->at(std::min<size_t>(2, list->size() - 1)));
}

// A level file's change that names nothing of the shared level: `check` says which file,
// which JSON path, and what is there instead.
struct BadChange {
  const char* label;
  // Must match the file's text exactly, spaces included; the first match is replaced.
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
    {"scene name", R"("nextLevelName": "Level003")", R"("nextLevelName": "Level011")",
     "scenes/Level002.json: /entities/0/set/LevelManager/LevelManager/nextLevelName: no scene named \"Level011\""},
    {"asset", R"("params": {"costs": "Level002Costs"})", R"("params": {"costs": "Level002Cost"})",
     "scenes/Level002.json: /entities/0/params/costs: no config asset named \"Level002Cost\""},
    {"asset type", R"("params": {"costs": "Level002Costs"})", R"("params": {"costs": "NormalWaves"})",
     "scenes/Level002.json: /entities/0/params/costs: config asset \"NormalWaves\" is a SpawnSettingsList, expected "
     "UpgradeCostObj"},
    {"parameter", R"("params": {"costs": "Level002Costs"})", R"("params": {"cost": "Level002Costs"})",
     "scenes/Level002.json: /entities/0/params/cost: template \"LevelCommon\" has no parameter \"cost\" (it has "
     "\"costs\")"},
};

void PrintTo(const BadChange& c, std::ostream* os) { *os << c.label; }

class BadChangeTest : public GameTest, public ::testing::WithParamInterface<BadChange> {};

TEST_P(BadChangeTest, CheckNamesTheFileAndPath) {
  const BadChange& c = GetParam();
  const fs::path assets = dir_ / "assets";
  // The edit is made on a copy in the test's own folder, so the shipped assets stay as they are.
  fs::copy(MF_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
  const fs::path level = assets / "scenes" / "Level002.json";
  std::stringstream text;
  // The reading stream is a temporary that closes with this statement, before the same file is
  // opened for writing below.
  text << std::ifstream(level).rdbuf();
  std::string s = text.str();
  const size_t at = s.find(c.from);
  // Stops here if Level002.json no longer contains the text, for instance after reformatting;
  // otherwise the test would go on with an unchanged level.
  ASSERT_NE(at, std::string::npos) << c.from;
  s.replace(at, std::string(c.from).size(), c.to);
  // Closed at the end of the statement, so the whole file is written before Start() reads it.
  std::ofstream(level, std::ios::trunc) << s;

  Start(true, assets);
  // Exactly one error for one change, which also requires the rest of the copied assets to pass
  // the check.
  EXPECT_EQ(engine_->Find<AssetDatabase>()->CheckAll(), std::vector<std::string>{c.error});
  EXPECT_FALSE(world().LoadSceneNow("Level002"));
  // The load is refused as a whole, with nothing of the shared level left in the world.
  EXPECT_TRUE(world().roots().empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, BadChangeTest, ::testing::ValuesIn(kBadChanges), LabelName());

}  // namespace
}  // namespace mf::test
