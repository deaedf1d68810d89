// The kit root: one per run, surviving scene loads, counting launches and games.
#include <gtest/gtest.h>

#include <vector>

#include "kit/AnalyticsRecorder.h"
#include "kit/RewardedAds.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

class RecordingAnalytics : public AnalyticsRecorder {
 public:
  void RecordGameStarted(int level) override { events.push_back("start " + std::to_string(level)); }
  void RecordGameFinished(bool complete, float score, int level) override {
    events.push_back("finish " + std::to_string(complete) + " " + std::to_string(level));
  }
  void RecordLaunch(int count) override { events.push_back("launch " + std::to_string(count)); }
  void AddCustomEvent(int key, int amount) override {
    events.push_back("custom " + std::to_string(key) + " " + std::to_string(amount));
  }
  std::vector<std::string> events;
};

using VelmManagerTest = GameTest;

TEST_F(VelmManagerTest, RootStartsOnceAndSurvivesSceneLoads) {
  VelmManager& root = MakeKit();
  EXPECT_EQ(VelmManager::instance.get(), &root);
  EXPECT_EQ(BaseManager::velmManager.get(), &root);
  EXPECT_TRUE(root.entity().survivesSceneLoads());
  EXPECT_TRUE(root.abTestingManager);
  EXPECT_TRUE(root.dataManager);
  EXPECT_EQ(log().Count("[Kitwell] VelmManager : Initialize !"), 1u);

  VelmManager& second = MakeKit();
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
    RecordingAnalytics analytics;
    MakeKit().SetAnalytics(&analytics);
    EXPECT_EQ(store().GetInt("VELM_PLAYER_LAUNCH_COUNT1"), run - 1);  // counted on the first frame
    Frames(2);
    EXPECT_EQ(store().GetInt("VELM_PLAYER_LAUNCH_COUNT1"), run);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"launch " + std::to_string(run)});
    EXPECT_TRUE(store().HasKey("TIMESTAMP1"));
    VelmManager::instance->SetAnalytics(nullptr);
  }
}

TEST_F(VelmManagerTest, ReleaseBuildsSilenceTheKitLogs) {
  for (bool testBuild : {true, false}) {
    Start(testBuild);
    VelmManager& root = MakeKit(3, {"UpgradeTier"}, "", true);
    EXPECT_EQ(root.velmConfig->ABDebugLog, testBuild);
    EXPECT_EQ(root.velmConfig->activeLogs, testBuild ? 7 : 0);
  }
}

TEST_F(VelmManagerTest, GamesAlternateStartedAndFinished) {
  VelmManager& root = MakeKit();
  RecordingAnalytics analytics;
  root.SetAnalytics(&analytics);
  root.OnGameFinished(true, 0.0f);  // no game started: ignored
  root.OnGameStarted(4);
  root.OnGameStarted(5);  // already started: ignored
  EXPECT_TRUE(root.HasGameStarted);
  EXPECT_EQ(store().GetInt("VELM_PLAYER_GAME_COUNT1"), 1);
  root.OnGameFinished(true, 0.0f);
  root.OnGameFinished(true, 0.0f);
  EXPECT_FALSE(root.HasGameStarted);
  root.OnGameStarted(5);
  EXPECT_EQ(store().GetInt("VELM_PLAYER_GAME_COUNT1"), 2);
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"start 4", "finish 1 4", "start 5"}));
  root.SetAnalytics(nullptr);
}

class ScriptedAds : public RewardedAds {
 public:
  explicit ScriptedAds(bool pays) : pays_(pays) {}
  void ShowRewarded(std::function<void(bool)> done) override {
    ++shown;
    done(pays_);
  }
  int shown = 0;

 private:
  bool pays_;
};

TEST_F(VelmManagerTest, RewardedVideoWithoutAdServiceAnswersNoVideo) {
  VelmManager& root = MakeKit();
  std::vector<bool> answers;
  root.ShowRewarded([&](bool ok) { answers.push_back(ok); });
  ScriptedAds ads(true);
  root.SetRewardedAds(&ads);
  root.ShowRewarded([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(ads.shown, 1);
  root.SetRewardedAds(nullptr);
}

}  // namespace
}  // namespace mf::test
