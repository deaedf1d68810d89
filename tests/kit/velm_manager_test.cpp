// The kit root: one per run, surviving scene loads, counting launches and games.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/GameFixture.h"
#include "tests/kit/KitDoubles.h"

namespace mf::test {
namespace {

using VelmManagerTest = GameTest;

// Each case builds one or two roots in a running world and reads the outcome from the static
// instance pointer, the store and the lines of a recording analytics component. Registration with
// the root is visible as soon as building ends, but the launch is counted only once frames run. A
// recorder therefore has to be added before the first frame to hear the launch event.
TEST_F(VelmManagerTest, RootStartsOnceAndSurvivesSceneLoads) {
  VelmManager& root = MakeKit();
  EXPECT_EQ(VelmManager::instance.get(), &root);
  EXPECT_EQ(BaseManager::velmManager.get(), &root);
  EXPECT_TRUE(root.entity().survivesSceneLoads());
  EXPECT_TRUE(root.abTestingManager);
  EXPECT_TRUE(root.dataManager);
  EXPECT_EQ(log().Count("[Kitwell] VelmManager : Initialize !"), 1u);

  VelmManager& second = MakeKit();
  // The second root knows at once that it lost, yet the world is searched only after a frame, when
  // its removal has gone through.
  EXPECT_FALSE(second.isRoot());
  EXPECT_EQ(VelmManager::instance.get(), &root);
  Frames(1);
  EXPECT_EQ(world().FindAll<VelmManager>().size(), 1u);
  EXPECT_EQ(log().Count("[Kitwell] VelmManager : Initialize !"), 1u);
  EXPECT_EQ(store().GetInt("VELM_PLAYER_LAUNCH_COUNT1"), 1);  // the second root counted nothing
}

TEST_F(VelmManagerTest, LaunchCountRisesOncePerRun) {
  for (int run = 1; run <= 3; ++run) {
    Start();
    RecordingAnalytics& analytics = MakeKit().entity().AddComponent<RecordingAnalytics>();
    // The store outlives Start, so run 3 still reads the 2 left by run 2 until its first frame
    // adds one.
    EXPECT_EQ(store().GetInt("VELM_PLAYER_LAUNCH_COUNT1"), run - 1);  // counted on the first frame
    Frames(2);
    EXPECT_EQ(store().GetInt("VELM_PLAYER_LAUNCH_COUNT1"), run);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"launch " + std::to_string(run)});
    EXPECT_TRUE(store().HasKey("TIMESTAMP1"));
  }
}

TEST_F(VelmManagerTest, ReleaseBuildsSilenceTheKitLogs) {
  for (bool testBuild : {true, false}) {
    Start(testBuild);
    // The debug log is requested in both runs, so a difference below comes from the kind of build
    // alone.
    VelmManager& root = MakeKit(3, {"UpgradeTier"}, "", true);
    EXPECT_EQ(root.velmConfig->ABDebugLog, testBuild);
    EXPECT_EQ(root.velmConfig->activeLogs, testBuild ? 7 : 0);
  }
}

TEST_F(VelmManagerTest, GamesAlternateStartedAndFinished) {
  VelmManager& root = MakeKit();
  RecordingAnalytics& analytics = root.entity().AddComponent<RecordingAnalytics>();
  root.OnGameFinished(true, 0.0f);  // no game started: ignored
  root.OnGameStarted(4);
  root.OnGameStarted(5);  // already started: ignored
  EXPECT_TRUE(root.HasGameStarted);
  // Two starts but one game: the refused start must not reach the stored count.
  EXPECT_EQ(store().GetInt("VELM_PLAYER_GAME_COUNT1"), 1);
  root.OnGameFinished(true, 0.0f);
  root.OnGameFinished(true, 0.0f);
  EXPECT_FALSE(root.HasGameStarted);
  root.OnGameStarted(5);
  EXPECT_EQ(store().GetInt("VELM_PLAYER_GAME_COUNT1"), 2);
  // OnGameFinished is never told the level; the 4 comes from the start that was accepted. Three
  // finish calls leave one line, because only one of them had a game to end.
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"start 4", "finish 1 4", "start 5"}));
}

TEST_F(VelmManagerTest, RewardedVideoWithoutALiveAdServiceAnswersNoVideo) {
  VelmManager& root = MakeKit();
  std::vector<bool> answers;
  auto ask = [&] { root.ShowRewarded([&](bool ok) { answers.push_back(ok); }); };
  ask();
  ScriptedAds& ads = root.entity().AddComponent<ScriptedAds>();
  // Adding the component is enough to register it; no frame or explicit call is needed.
  EXPECT_EQ(root.adsManager.get(), &ads);
  ask();
  EXPECT_EQ(ads.shown, 1);
  world().Destroy(ads);
  Frames(1);
  EXPECT_FALSE(root.adsManager);  // a destroyed service reads absent, never dangles
  ask();
  // One answer per ask: before the service exists, while it lives and after it is gone. The last
  // ask is followed by no frame, so the refusal arrives inside the call.
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
}

TEST_F(VelmManagerTest, SubManagersListedBeforeTheRootAreFoundByIt) {
  auto& cfg = Own<VelmConfig>();
  // Built by hand instead of with MakeKit because the order is the point: the sub-managers are
  // added ahead of the root, which must still pick them up when the build ends.
  world().BeginBuild();
  Entity& e = world().CreateEntity("VelmManager");
  auto& analytics = e.AddComponent<RecordingAnalytics>();
  auto& ads = e.AddComponent<ScriptedAds>();
  auto& sampler = e.AddComponent<ABTestingManager>();
  e.AddComponent<VelmManager>().velmConfig = &cfg;
  world().EndBuild({&e});
  EXPECT_EQ(VelmManager::instance->analyticsManager.get(), &analytics);
  EXPECT_EQ(VelmManager::instance->adsManager.get(), &ads);
  EXPECT_EQ(VelmManager::instance->abTestingManager.get(), &sampler);
  Frames(1);
  EXPECT_EQ(analytics.events, std::vector<std::string>{"launch 1"});
}

TEST_F(VelmManagerTest, ASecondRootRegistersNothingAndRunsNoFirstFrameStep) {
  // The debug log has to be on, or the sample line counted below would not show whether the second
  // sampler ran.
  VelmManager& root = MakeKit(3, {"UpgradeTier"}, "", /*debugLog=*/true);
  RecordingAnalytics& analytics = root.entity().AddComponent<RecordingAnalytics>();
  VelmManager& second = MakeKit(3, {"UpgradeTier"}, "", /*debugLog=*/true);
  second.entity().AddComponent<RecordingAnalytics>();
  second.entity().AddComponent<ScriptedAds>();
  EXPECT_EQ(root.abTestingManager.get(), root.GetComponent<ABTestingManager>());
  EXPECT_EQ(root.dataManager.get(), root.GetComponent<VelmDataManager>());
  EXPECT_EQ(root.analyticsManager.get(), &analytics);
  // The first root has no ad service, and the one on the second root must not fill the gap.
  EXPECT_FALSE(root.adsManager);
  Frames(2);
  EXPECT_EQ(log().Count("[AB Testing] : " + root.abTestingManager->GetPlayerSample()), 1u);  // logged once
  EXPECT_EQ(analytics.events, std::vector<std::string>{"launch 1"});
  EXPECT_EQ(world().FindAll<VelmManager>().size(), 1u);
}

}  // namespace
}  // namespace mf::test
