// The rewarded pop-up offers through the automation driver and the real program, against the
// house-ad simulator, from a fresh store: the gold offer on its schedule, a watched video's gold
// boost with its countdown panel and doubled kills, a closed video that changes nothing, the
// diamond offer's burst of flying diamonds, the speed boost, and the game left frozen when the
// win panel opens while an offer's video is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/app/DriverProcess.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

using nlohmann::json;

constexpr int kAdReadyFrames = 60;  // the simulator starts and loads in 0.7 s of real time
// The shipped offers: each drawn offer waits 25 s, stays up 12 s; the gold one pays x2 for 30 s,
// the speed one x2 for 30 s, the diamond one half of the level's reward.
constexpr double kCooldown = 25;
constexpr double kPopupTimer = 12;
constexpr double kBoostSeconds = 30;
constexpr const char* kGold = "OffersPanel/GoldOffer/Content";
constexpr const char* kDiamond = "OffersPanel/DiamondOffer/Content";
constexpr const char* kRunning = "OffersPanel/Running";

class OffersEndToEndTest : public ::testing::Test {
 protected:
  void TearDown() override { d_.reset(); }
  /// Starts the game on the store of this test; the level's clock starts now.
  void Launch(const char* seed = "5") {
    d_ = std::make_unique<DriverProcess>(std::vector<std::string>{"drive", "--data-dir", dir_.Path().string(), "--seed", seed});
    ASSERT_TRUE(d_->running());
    levelStart_ = Frames(1)["realtime"];
    Frames(kAdReadyFrames);
  }
  /// A store whose first level is won: the game starts on Level002, where diamonds are offered.
  void LaunchOnTheSecondLevel(const char* seed) {
    Launch(seed);
    SetInt("CurrentLevel", 2);
    Ok({{"op", "setpref"}, {"key", "LevelToLoad"}, {"type", "string"}, {"value", "Level002"}});
    ASSERT_EQ(d_->Finish(), 0);
    Launch(seed);
    ASSERT_EQ(State()["scene"], "Level002");
  }

  json Ok(const json& cmd) { return d_->AskOk(cmd); }
  json Frames(int n) { return Ok({{"op", "frames"}, {"n", n}}); }
  json State() { return Ok({{"op", "state"}}); }
  double Scale() { return State()["timeScale"]; }
  double Realtime() { return State()["realtime"]; }
  /// Runs the game on for `s` seconds of real time (60 frames a second).
  void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
  int Pref(const char* key) { return Ok({{"op", "pref"}, {"key", key}, {"type", "int"}})["value"]; }
  double GoldMultiplier() { return Ok({{"op", "pref"}, {"key", "RVGoldMultiplier"}, {"type", "float"}})["value"]; }
  void SetInt(const char* key, int value) { Ok({{"op", "setpref"}, {"key", key}, {"type", "int"}, {"value", value}}); }
  json Get(const std::string& component, const std::string& field) {
    return Ok({{"op", "get"}, {"component", component}, {"field", field}})["value"];
  }
  json At(const std::string& path, const std::string& field) {
    return Ok({{"op", "get"}, {"path", path}, {"field", field}})["value"];
  }
  bool Shown(const std::string& path) {
    return Ok({{"op", "entity"}, {"path", path}})["activeInHierarchy"].get<bool>();
  }
  void Mode(const char* mode) { Ok({{"op", "ads"}, {"mode", mode}}); }
  void Tap(const std::string& path) { Ok({{"op", "tap"}, {"path", path}}); }
  /// The player closes the video on screen; it is gone by the next frame.
  void CloseVideo() {
    Tap("HouseAdOverlay/Body/Close");
    Frames(1);
  }
  void Call(const char* component, const char* method) {
    Ok({{"op", "call"}, {"component", component}, {"method", method}});
  }
  bool VideoUp() { return Ok({{"op", "entity"}, {"path", "HouseAdOverlay"}})["exists"].get<bool>(); }
  /// Runs frames until `path` shows, for at most `limit` real seconds; the real time it showed.
  double WaitFor(const std::string& path, double limit) {
    const double until = Realtime() + limit;
    while (!Shown(path)) {
      const double now = Frames(6)["realtime"];
      if (now > until) {
        ADD_FAILURE() << path << " did not show in " << limit << " s";
        return now;
      }
    }
    return Realtime();
  }
  /// The time scale after each of the next `n` frames.
  std::vector<double> ScalesOver(int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(Frames(1)["timeScale"]);
    return out;
  }
  /// Six units on the slots, so that kills come.
  void SummonUnits() {
    SetInt("Gold", 300);
    for (int i = 0; i < 6; ++i) Tap("UpgradePanel/Summon");
  }

  TempDir dir_;
  std::unique_ptr<DriverProcess> d_;
  double levelStart_ = 0;
};

// A kill's gold is the enemy's own (4, 5 or 6) times the gold multiplier; at x2 every frame's
// gain is some kills of 8, 10 and 12.
bool PaidDouble(int gain) {
  for (int a = 0; a * 8 <= gain; ++a)
    for (int b = 0; a * 8 + b * 10 <= gain; ++b)
      if ((gain - a * 8 - b * 10) % 12 == 0) return true;
  return false;
}

TEST_F(OffersEndToEndTest, AClosedGoldVideoGivesNothingAndTheOfferGoesOnToItsEnd) {
  Launch();
  ASSERT_EQ(State()["scene"], "Level001");
  Seconds(kCooldown - 2);
  EXPECT_FALSE(Shown(kGold));
  const double up = WaitFor(kGold, 4);
  EXPECT_NEAR(up - levelStart_, kCooldown, 0.2);  // stage 1 draws only the gold offer
  EXPECT_EQ(At("OffersPanel/GoldOffer/Content/Amount", "text"), "x2");
  EXPECT_EQ(At("OffersPanel/GoldOffer/Content/Duration", "text"), "+30s");

  // The player sits in front of the video a second and closes it before its reward.
  const int shows = Pref("REWARDEDS_NB1");
  Tap(std::string(kGold) + "/VideoButton");
  Frames(2);
  EXPECT_TRUE(VideoUp());
  EXPECT_EQ(Scale(), 0.0);
  Seconds(1);
  CloseVideo();
  EXPECT_EQ(Pref("REWARDEDS_NB1"), shows + 1);
  EXPECT_EQ(Scale(), 1.0);
  EXPECT_FALSE(VideoUp());
  EXPECT_TRUE(Shown(kGold));  // the offer goes on with its countdown
  EXPECT_FALSE(Shown(kRunning));
  EXPECT_EQ(GoldMultiplier(), 1.0);

  // It ends when its time is up, and the schedule draws the next one.
  Seconds(up + kPopupTimer - 0.3 - Realtime());
  EXPECT_TRUE(Shown(kGold));
  EXPECT_TRUE(Shown(std::string(kGold) + "/Fill"));  // the radial timer in its last seconds
  Seconds(0.6);
  EXPECT_FALSE(Shown(kGold));
  const double next = WaitFor(kGold, kCooldown + 1);
  EXPECT_NEAR(next - up, kPopupTimer + kCooldown, 0.3);
}

TEST_F(OffersEndToEndTest, AWatchedGoldVideoDoublesKillsWhileItsPanelCountsDownThenTheScheduleStartsAgain) {
  Launch();
  SummonUnits();
  WaitFor(kGold, kCooldown + 1);
  Mode("watch");
  Tap(std::string(kGold) + "/VideoButton");
  std::vector<double> scales;
  while (!Shown(kRunning) && scales.size() < 10) scales.push_back(Frames(1)["timeScale"]);
  ASSERT_TRUE(Shown(kRunning)) << "no boost after a watched video";
  EXPECT_NE(std::find(scales.begin(), scales.end(), 0.0), scales.end()) << "not frozen while the video was up";
  EXPECT_EQ(Scale(), 1.0);
  const double start = Realtime();
  EXPECT_TRUE(Shown("OffersPanel/Running/Gold"));
  EXPECT_FALSE(Shown("OffersPanel/Running/Speed"));
  EXPECT_FALSE(Shown(kGold));  // the offer closes while its boost runs
  EXPECT_EQ(GoldMultiplier(), 2.0);

  // The countdown shows each whole second from 30 down to 0, and every kill pays double.
  std::vector<std::string> seconds;
  std::set<int> gains;
  int gold = Pref("Gold");
  while (Shown(kRunning) && Realtime() - start < kBoostSeconds + 1) {
    const std::string text = At("OffersPanel/Running/Seconds", "text");
    if (seconds.empty() || seconds.back() != text) seconds.push_back(text);
    if (text == "15" && seconds.size() == 16) {
      const float fill = At("OffersPanel/Running/Bar/Fill", "fillAmount");
      EXPECT_GT(fill, 0.5f);
      EXPECT_LT(fill, 0.54f);
    }
    Frames(1);
    const int now = Pref("Gold");
    if (now > gold) gains.insert(now - gold);
    gold = now;
  }
  std::vector<std::string> expected;
  for (int s = 30; s >= 0; --s) expected.push_back(std::to_string(s));
  EXPECT_EQ(seconds, expected);
  EXPECT_NEAR(Realtime() - start, kBoostSeconds, 0.1);
  ASSERT_GE(gains.size(), 2u) << "too few kills during the boost";
  for (int gain : gains) EXPECT_TRUE(PaidDouble(gain)) << gain << " is not paid at x2";

  // Over: the multiplier is 1 again and the next offer comes after its cooldown.
  EXPECT_FALSE(Shown(kRunning));
  EXPECT_FALSE(Shown("OffersPanel/Running/Gold"));
  EXPECT_EQ(GoldMultiplier(), 1.0);
  const double end = Realtime();
  Seconds(kCooldown - 1);
  EXPECT_FALSE(Shown(kGold));
  EXPECT_NEAR(WaitFor(kGold, 2) - end, kCooldown, 0.2);
}

TEST_F(OffersEndToEndTest, AWatchedDiamondVideoFliesHalfTheLevelRewardToTheCounterOneByOne) {
  LaunchOnTheSecondLevel("1");  // its first draw is a diamond offer
  const int reward = Get("DiamondsRewardCanvas", "diamondsToGive");
  const int offered = reward / 2;  // 0.5 of the reward, truncated
  ASSERT_GT(offered, 0);
  EXPECT_EQ(Get("RVPopupCanvas", "diamondsToGive"), offered);
  EXPECT_EQ(At("OffersPanel/DiamondOffer/Content/Amount", "text"), std::to_string(offered));
  // Stage 2 draws gold three times in four: let gold offers pass until a diamond one comes.
  for (int draw = 0; draw < 12 && !Shown(kDiamond); ++draw) {
    const double limit = Realtime() + kCooldown + kPopupTimer + 1;
    while (!Shown(kDiamond) && Realtime() < limit) Frames(6);
  }
  ASSERT_TRUE(Shown(kDiamond)) << "no diamond offer in twelve draws";

  Mode("watch");
  const int before = Pref("CurrentDiamonds");
  const int shows = Pref("REWARDEDS_NB1");
  Tap(std::string(kDiamond) + "/VideoButton");
  for (int f = 0; f < 10 && !Get("RVPopupCanvas", "disabled").get<bool>(); ++f) Frames(1);
  ASSERT_TRUE(Get("RVPopupCanvas", "disabled").get<bool>()) << "no burst after a watched video";
  EXPECT_TRUE(Shown(kDiamond));  // the offer stays up while its diamonds fly
  EXPECT_FALSE(Shown(std::string(kDiamond) + "/Fill"));
  EXPECT_FALSE(Shown(kRunning));
  Call("RVPopupCanvas", "GoldRv");  // the video buttons do nothing during the burst
  EXPECT_EQ(Pref("REWARDEDS_NB1"), shows + 1);

  // Each diamond adds one on arrival; the counter shows every step up to the offered total.
  std::set<int> seen;
  for (int f = 0; f < 600 && (Get("RVPopupCanvas", "disabled").get<bool>() || Pref("CurrentDiamonds") < before + offered); ++f) {
    Frames(1);
    seen.insert(Pref("CurrentDiamonds") - before);
  }
  std::set<int> steps;
  for (int n = 1; n <= offered; ++n) steps.insert(n);
  seen.erase(0);
  EXPECT_EQ(seen, steps);
  Seconds(2);  // nothing more comes
  EXPECT_EQ(Pref("CurrentDiamonds"), before + offered);
  EXPECT_EQ(Get("DiamondsCanvas", "textDisplay.text"), std::to_string(before + offered));
  EXPECT_FALSE(Shown(kDiamond));
  EXPECT_FALSE(Get("RVPopupCanvas", "disabled").get<bool>());
  EXPECT_EQ(Pref("REWARDEDS_NB1"), shows + 1);
}

TEST_F(OffersEndToEndTest, TheSpeedBoostRunsAtTheSpeedUpTimesItsFactorAndEveryVideoFreezesTheGame) {
  Launch();
  SetInt("ClickPowerLevel", 2);
  Frames(10);
  const double speedUp = Get("SpeedUpCanvas", "SpeedMultiplier");
  const double factor = Get("RVPopupCanvas", "speedUpSettings.effectAmount");
  ASSERT_GT(speedUp, 1.0);
  EXPECT_EQ(Scale(), speedUp);

  // A video closed before its reward: frozen while up, then nothing.
  Call("RVPopupCanvas", "SpeedUpRv");
  Frames(2);
  EXPECT_TRUE(VideoUp());
  EXPECT_EQ(Scale(), 0.0);
  CloseVideo();
  EXPECT_FALSE(VideoUp());
  EXPECT_FALSE(Shown(kRunning));
  EXPECT_EQ(Scale(), speedUp);

  // Watched to its end: frozen for the whole video, then the boost.
  Frames(kAdReadyFrames);
  Call("RVPopupCanvas", "SpeedUpRv");
  const double frozenAt = Frames(2)["time"];
  EXPECT_EQ(Scale(), 0.0);
  Seconds(5.1);
  EXPECT_EQ(Frames(1)["time"], frozenAt);
  CloseVideo();
  EXPECT_FALSE(VideoUp());
  EXPECT_TRUE(Shown("OffersPanel/Running/Speed"));
  EXPECT_FALSE(Shown("OffersPanel/Running/Gold"));
  EXPECT_TRUE(Get("SpeedUpCanvas", "disabled").get<bool>());
  for (double s : ScalesOver(30)) EXPECT_FLOAT_EQ(float(s), float(speedUp * factor));

  // Another video during the boost freezes the game too, and the boost's time holds meanwhile.
  Seconds(5);
  Call("UpgradeCanvas", "PlayerUpgradeRV");
  Frames(2);
  EXPECT_EQ(Scale(), 0.0);
  const std::string held = At("OffersPanel/Running/Seconds", "text");
  Seconds(3);
  EXPECT_EQ(At("OffersPanel/Running/Seconds", "text"), held);
  CloseVideo();
  EXPECT_FLOAT_EQ(float(Scale()), float(speedUp * factor));
  const int left = std::stoi(At("OffersPanel/Running/Seconds", "text").get<std::string>());
  EXPECT_GE(left, std::stoi(held) - 1);

  // Its end: the scale goes back to 1, then the speed-up takes over again.
  Seconds(left + 1.1);
  EXPECT_FALSE(Shown(kRunning));
  EXPECT_FALSE(Get("SpeedUpCanvas", "disabled").get<bool>());
  EXPECT_EQ(Scale(), speedUp);
}

struct WinCase {
  const char* offer;  // the video button pressed
  bool goldBoost;     // the boost that is left running behind the win panel
};

TEST_F(OffersEndToEndTest, AnOfferWatchedWhileTheWinPanelOpensLeavesTheGameFrozen) {
  for (const WinCase c : {WinCase{"GoldRv", true}, WinCase{"SpeedUpRv", false}}) {
    SCOPED_TRACE(c.offer);
    d_.reset();
    std::filesystem::remove_all(dir_.Path());
    std::filesystem::create_directories(dir_.Path());
    Launch();
    Call("RVPopupCanvas", c.offer);
    Frames(2);
    ASSERT_TRUE(VideoUp());
    // The level is won behind the video; its panel opens after its delay.
    Ok({{"op", "call"}, {"static", "SaveManager.AddGold"}});
    Frames(150);
    ASSERT_TRUE(Shown("WinCanvas/Content"));
    Seconds(5);
    CloseVideo();
    for (double s : ScalesOver(120)) ASSERT_EQ(s, 0.0);
    EXPECT_TRUE(Shown("WinCanvas/Content"));
    EXPECT_TRUE(Shown(kRunning));
    EXPECT_EQ(Shown("OffersPanel/Running/Gold"), c.goldBoost);
    EXPECT_EQ(GoldMultiplier(), c.goldBoost ? 2.0 : 1.0);
    EXPECT_EQ(At("OffersPanel/Running/Seconds", "text"), "30");  // its time holds
  }
}

}  // namespace
}  // namespace mf::test
