// The designer scenes as a new player meets them: boot, the first level, a win, the next
// level with its reward panel.
#include <gtest/gtest.h>

#include "game/state/GameManager.h"
#include "game/core/SaveManager.h"
#include "platform/core/StaticCommands.h"
#include "platform/data/AssetDatabase.h"
#include "platform/ui/Button.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

// These tests load the real scene files, so names, paths and rewards checked here come from the
// assets and must change together with them.
class ScenesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Passes the asset directory, which the scenes are then loaded from by name. A test that
    // starts again has to pass it again.
    Start(true, MF_SOURCE_DIR "/assets");
  }
  void Boot() {
    ASSERT_TRUE(world().LoadSceneNow("Boot"));
    Frames(2);  // GameManager's first frame asks for the level; it loads at the end of that frame
  }
  // The click goes to the Button component itself, not through a pointer position, so the check
  // that the entity is active in the hierarchy stands for the player being able to see it.
  void Click(const std::string& path) {
    Entity* e = world().Find(path);
    ASSERT_NE(e, nullptr) << path;
    ASSERT_TRUE(e->activeInHierarchy()) << path;
    e->GetComponent<Button>()->Click();
  }
};

TEST_F(ScenesTest, EverySceneLoadsWithoutErrorsAndTheLevelsFormACycle) {
  EXPECT_TRUE(engine_->Find<AssetDatabase>()->CheckAll().empty());
  const char* const levels[] = {"Level001", "Level002", "Level003", "Level004", "Level005",
                                "Level006", "Level007", "Level008", "Level009", "Level010"};
  std::vector<const char*> scenes{"Boot"};
  scenes.insert(scenes.end(), std::begin(levels), std::end(levels));
  for (const char* name : scenes) {
    SCOPED_TRACE(name);
    Start(true, MF_SOURCE_DIR "/assets");
    EXPECT_TRUE(world().LoadSceneNow(name));
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
  }
  // Each level leads to the next; the last back to the first.
  for (size_t i = 0; i < std::size(levels); ++i) {
    ASSERT_TRUE(world().LoadSceneNow(levels[i]));
    ASSERT_TRUE(LevelManager::instance);
    EXPECT_EQ(LevelManager::instance->nextLevelName, levels[(i + 1) % std::size(levels)]) << levels[i];
  }
}

TEST_F(ScenesTest, NewPlayerPlaysTheFirstLevelThroughToTheSecond) {
  Boot();
  ASSERT_EQ(world().sceneName(), "Level001");
  ASSERT_TRUE(LevelManager::instance);
  const int firstSummon = LevelManager::instance->upgradeCosts->PlayerUpgradeCost();
  EXPECT_EQ(SaveManager::Gold(), firstSummon);
  Frames(1);
  EXPECT_EQ(world().Find("HUD/GoldPanel/Counter")->GetComponent<Text>()->text, std::to_string(firstSummon));
  EXPECT_EQ(world().Find("HUD/StagePanel/StageText")->GetComponent<Text>()->text, "Stage 1");
  EXPECT_TRUE(VelmManager::instance->HasGameStarted);

  (*StaticCommands::Find("SaveManager.AddGold"))();  // 100000 gold: past the goal
  EXPECT_TRUE(LevelManager::instance->won);
  TimeScaleSeam::Set(time(), 0);
  const float delay = LevelManager::instance->winCanvasDelay;
  Frames(int(delay * 60) - 1);
  EXPECT_FALSE(world().Find("WinCanvas/Content")->activeSelf());
  Frames(2);
  ASSERT_TRUE(world().Find("WinCanvas/Content")->activeSelf());

  Click("WinCanvas/Content/Panel/NextButton");
  Click("WinCanvas/Content/Panel/NextButton");
  Frames(1);
  ASSERT_EQ(world().sceneName(), "Level002");
  EXPECT_EQ(SaveManager::CurrentLevel(), 2);
  EXPECT_EQ(SaveManager::LevelToLoad(), "Level002");
  EXPECT_EQ(SaveManager::DiamondsToGive(), 10);
  EXPECT_EQ(SaveManager::Gold(), LevelManager::instance->upgradeCosts->PlayerUpgradeCost());

  Frames(1);  // the reward panel opens on its first frame, with the game frozen
  ASSERT_TRUE(world().Find("RewardCanvas/Content")->activeSelf());
  EXPECT_FLOAT_EQ(time().timeScale, 0.0f);
  EXPECT_EQ(world().Find("RewardCanvas/Content/Panel/Amount")->GetComponent<Text>()->text, "10");
  EXPECT_EQ(world().Find("RewardCanvas/Content/Panel/RVButton/Label")->GetComponent<Text>()->text, "20");
  Click("RewardCanvas/Content/Panel/RVButton");  // no ad service yet: no video, nothing changes
  EXPECT_EQ(SaveManager::DiamondsToGive(), 10);
  Click("RewardCanvas/Content/Panel/ClaimButton");
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 10);
  EXPECT_EQ(SaveManager::DiamondsToGive(), 0);
  EXPECT_FALSE(world().Find("RewardCanvas/Content")->activeSelf());
  EXPECT_EQ(world().Find("HUD/DiamondsPanel/Counter")->GetComponent<Text>()->text, "10");
  EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

TEST_F(ScenesTest, RelaunchResumesTheLevelWithItsGold) {
  Boot();
  Frames(1);
  SaveManager::SetGold(345);
  SaveManager::SetRVGoldMultiplier(2.0f);
  // Plays the part of a relaunch: the engine starts again while the store keeps its values, as the
  // gold and the launch count of 2 show.
  Start(true, MF_SOURCE_DIR "/assets");
  Boot();
  Frames(1);
  EXPECT_EQ(world().sceneName(), "Level001");
  EXPECT_EQ(SaveManager::Gold(), 345);
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 1.0f);
  EXPECT_EQ(store().GetInt("VELM_PLAYER_LAUNCH_COUNT1"), 2);
}

// The error text is searched for within the log, so a case may give just a part of the message, as
// the one with the path does.
struct StoredLevelCase {
  const char* stored;
  const char* loaded;
  const char* error;  // null: none
};

// Only a scene holding a level manager is loaded by the boot; anything else would leave the
// player on the boot scene or load it again and again.
TEST_F(ScenesTest, TheBootLoadsOnlyLevelScenes) {
  // In order: a valid level, a name without a scene, a relative path to a scene that exists but is
  // not its name, and a scene that exists but has no level manager. The last three fall back to
  // Level001.
  const StoredLevelCase cases[] = {
      {"Level003", "Level003", nullptr},
      {"Level999", "Level001", "GameManager: the stored LevelToLoad \"Level999\" names no scene; loading Level001"},
      {"../scenes/Level002", "Level001", "names no scene"},
      {"Boot", "Level001", "GameManager: the stored LevelToLoad \"Boot\" is no level scene; loading Level001"},
  };
  for (const StoredLevelCase& c : cases) {
    SCOPED_TRACE(c.stored);
    Start(true, MF_SOURCE_DIR "/assets");
    SaveManager::SetLevelToLoad(c.stored);
    Boot();
    EXPECT_EQ(world().sceneName(), c.loaded);
    if (c.error) {
      EXPECT_TRUE(log().Contains(c.error));
    } else {
      EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    }
    // Five seconds at 60 frames each, enough for a boot that keeps loading scenes to show itself
    // as a changed scene or as extra managers.
    Frames(300);
    EXPECT_EQ(world().sceneName(), c.loaded);
    EXPECT_EQ(world().FindAll<GameManager>().size(), 1u);
    EXPECT_EQ(world().FindAll<VelmManager>().size(), 1u);
  }
}

}  // namespace
}  // namespace mf::test
