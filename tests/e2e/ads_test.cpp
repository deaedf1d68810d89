// Rewarded videos through the automation driver and the real program, against the house-ad
// simulator: what a watched video pays (a free summon, a free enemy upgrade, the doubled level
// reward), that a closed one pays nothing, and that the game stands still while a video is up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/app/DriverProcess.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

using nlohmann::json;

constexpr int kAdReadyFrames = 60;  // the simulator starts and loads in 0.7 s of real time

class AdsEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = std::make_unique<DriverProcess>(std::vector<std::string>{"drive", "--data-dir", dir_.Path().string(), "--seed", "5"});
    ASSERT_TRUE(d_->running());
    Frames(kAdReadyFrames);
    // A fresh store holds no levels yet (they read as 1 in the game): write them down.
    for (const char* key : {"PlayerUpgradeLevel", "EnemyUpgradeLevel"})
      Ok({{"op", "setpref"}, {"key", key}, {"type", "int"}, {"value", 1}});
  }
  void TearDown() override { d_.reset(); }
  json Ok(const json& cmd) { return d_->AskOk(cmd); }
  int Pref(const std::string& key) { return Ok({{"op", "pref"}, {"key", key}, {"type", "int"}})["value"]; }
  json Frames(int n) { return Ok({{"op", "frames"}, {"n", n}}); }
  void Mode(const char* mode) { Ok({{"op", "ads"}, {"mode", mode}}); }
  void Tap(const std::string& path) { Ok({{"op", "tap"}, {"path", path}}); }
  /// The upgrade panel's video button for `method` (offered only while the player is short
  /// of gold for a dear enough upgrade, so pressed through its operation).
  void Video(const char* method) { Ok({{"op", "call"}, {"component", "UpgradeCanvas"}, {"method", method}}); }
  bool OverlayUp() { return Ok({{"op", "entity"}, {"path", "HouseAdOverlay"}})["exists"].get<bool>(); }
  /// Wins Level001 and moves on: Level002 opens with its level reward offered.
  void WinTheFirstLevel() {
    Ok({{"op", "call"}, {"static", "SaveManager.AddGold"}});
    Frames(120);
    Ok({{"op", "call"}, {"path", "WinCanvas"}, {"method", "PlayNextLevel"}});
    ASSERT_EQ(Frames(1)["scene"], "Level002");
    Frames(kAdReadyFrames);
  }

  TempDir dir_;
  std::unique_ptr<DriverProcess> d_;
};

TEST_F(AdsEndToEndTest, WatchedVideosPayTheFreeUpgradesAndTheDoubledReward) {
  Mode("watch");
  const double scale = Ok({{"op", "state"}})["timeScale"];
  const int summons = Pref("PlayerUpgradeLevel");
  Video("PlayerUpgradeRV");
  Frames(4);
  EXPECT_EQ(Pref("PlayerUpgradeLevel"), summons + 1);
  EXPECT_EQ(Pref("REWARDEDS_NB1"), 1);
  EXPECT_EQ(Ok({{"op", "state"}})["timeScale"], scale);

  Frames(kAdReadyFrames);  // the next video loads
  const int enemy = Pref("EnemyUpgradeLevel");
  Video("EnemyUpgradeRV");
  Frames(4);
  EXPECT_EQ(Pref("EnemyUpgradeLevel"), enemy + 1);
  EXPECT_EQ(Pref("REWARDEDS_NB1"), 2);

  WinTheFirstLevel();
  const int diamonds = Pref("CurrentDiamonds");
  const int reward = Pref("DiamondsToGive");
  ASSERT_GT(reward, 0);
  Tap("RewardCanvas/Content/Panel/RVButton");
  Frames(4);
  EXPECT_EQ(Pref("CurrentDiamonds"), diamonds + 2 * reward);
  EXPECT_EQ(Pref("DiamondsToGive"), 0);
  EXPECT_EQ(Ok({{"op", "state"}})["timeScale"], 0.0);  // the base upgrades that follow keep it frozen
}

TEST_F(AdsEndToEndTest, AClosedVideoPaysNothing) {
  Mode("close");
  const double scale = Ok({{"op", "state"}})["timeScale"];
  const int summons = Pref("PlayerUpgradeLevel");
  const int enemy = Pref("EnemyUpgradeLevel");
  Video("PlayerUpgradeRV");
  Frames(4);
  Frames(kAdReadyFrames);
  Video("EnemyUpgradeRV");
  Frames(4);
  EXPECT_EQ(Pref("PlayerUpgradeLevel"), summons);
  EXPECT_EQ(Pref("EnemyUpgradeLevel"), enemy);
  EXPECT_EQ(Pref("REWARDEDS_NB1"), 2);  // counted when they appeared
  EXPECT_EQ(Ok({{"op", "state"}})["timeScale"], scale);

  WinTheFirstLevel();
  const int diamonds = Pref("CurrentDiamonds");
  Tap("RewardCanvas/Content/Panel/RVButton");
  Frames(4);
  EXPECT_EQ(Pref("CurrentDiamonds"), diamonds);
  EXPECT_GT(Pref("DiamondsToGive"), 0);  // the plain claim is still offered
}

TEST_F(AdsEndToEndTest, NoVideoAndAFailedOneLeaveTheOfferAsItWas) {
  for (const char* mode : {"nofill", "fail"}) {
    Mode(mode);
    const int summons = Pref("PlayerUpgradeLevel");
    Video("PlayerUpgradeRV");
    Frames(kAdReadyFrames);
    EXPECT_EQ(Pref("PlayerUpgradeLevel"), summons) << mode;
    EXPECT_FALSE(OverlayUp()) << mode;
  }
}

TEST_F(AdsEndToEndTest, TheGameStandsStillWhileAVideoIsUpAndGoesOnAfter) {
  // No scripted mode: the player sits in front of the video's countdown.
  const double scale = Ok({{"op", "state"}})["timeScale"];
  ASSERT_GT(scale, 0.0);
  const int summons = Pref("PlayerUpgradeLevel");
  Video("PlayerUpgradeRV");
  const json shown = Frames(2);
  EXPECT_TRUE(OverlayUp());
  EXPECT_EQ(shown["timeScale"], 0.0);
  EXPECT_EQ(Ok({{"op", "get"}, {"path", "HouseAdOverlay"}, {"field", "countdownText"}})["value"], "Reward in 5");
  const json later = Frames(120);
  EXPECT_EQ(later["time"], shown["time"]);  // the game clock stood still
  EXPECT_EQ(Ok({{"op", "get"}, {"component", "AdsManager"}, {"field", "rewardedVisible"}})["value"], true);
  Tap("HouseAdOverlay/Body/Close");  // the player may leave early: no reward
  Frames(2);
  EXPECT_FALSE(OverlayUp());
  EXPECT_EQ(Pref("PlayerUpgradeLevel"), summons);
  EXPECT_EQ(Ok({{"op", "state"}})["timeScale"], scale);

  Frames(kAdReadyFrames);
  Video("PlayerUpgradeRV");
  Frames(5 * 60 + 2);  // watched to the end of the countdown
  EXPECT_EQ(Ok({{"op", "get"}, {"path", "HouseAdOverlay"}, {"field", "countdownText"}})["value"], "Reward earned");
  EXPECT_EQ(Ok({{"op", "state"}})["timeScale"], 0.0);
  Tap("HouseAdOverlay/Body/Close");
  const json after = Frames(2);
  EXPECT_EQ(Pref("PlayerUpgradeLevel"), summons + 1);
  EXPECT_EQ(after["timeScale"], scale);
  EXPECT_GT(Frames(10)["time"].get<double>(), after["time"].get<double>());  // the game goes on
}

}  // namespace
}  // namespace mf::test
