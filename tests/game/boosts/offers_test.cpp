// The rewarded pop-up offers: the draw list, the texts, the pop-up's timing and radial timer,
// the three boosts, and what a boost cut short leaves behind.
#include <gtest/gtest.h>

#include "tests/game/boosts/BoostsFixture.h"

namespace mf::test {
namespace {

using OffersTest = BoostsTest;

struct DrawCase {
  int stage;
  size_t golds, diamonds;
};

TEST_F(OffersTest, TheDrawListHoldsGoldFromStageOneAndDiamondsFromStageTwo) {
  for (const DrawCase c : {DrawCase{1, 3, 0}, {2, 3, 1}, {7, 3, 1}}) {
    SCOPED_TRACE(c.stage);
    Start();
    Build({.stage = c.stage});
    size_t golds = 0, diamonds = 0;
    // Entries are told apart by identity. One that is neither gold nor diamond adds to the size
    // but to neither count, so the size check below catches it.
    for (const Ref<RVPopupSetting>& s : offers->randSettings) {
      golds += s.get() == gold;
      diamonds += s.get() == diamond;
    }
    EXPECT_EQ(offers->randSettings.size(), c.golds + c.diamonds);  // the speed offer is never drawn
    EXPECT_EQ(golds, c.golds);
    EXPECT_EQ(diamonds, c.diamonds);
  }
}

struct TextCase {
  float goldAmount, goldDuration, diamondShare;
  int levelReward;
  const char *goldText, *durationText, *diamondText;
};

TEST_F(OffersTest, OfferTextsOnTheFirstFrame) {
  // The diamond text is the level reward times the share, cut to a whole number: 25 x 0.5 = 12.5
  // shows 12.
  const TextCase cases[] = {
      {2, 30, 0.5f, 25, "x2", "+30s", "12"},
      {1.5f, 12.5f, 1, 7, "x1.5", "+12.5s", "7"},
      {3, 45, 0.5f, 0, "x3", "+45s", "0"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.goldText);
    Start();
    BoostLevel b;
    b.gold.effectAmount = c.goldAmount;
    b.gold.effectDuration = c.goldDuration;
    b.speed.effectDuration = c.goldDuration;
    b.diamond.effectAmount = c.diamondShare;
    b.levelReward = c.levelReward;
    Build(b);
    Frames(1);
    EXPECT_EQ(TextOf(gold->effectAmountText), c.goldText);
    EXPECT_EQ(TextOf(gold->durationText), c.durationText);
    EXPECT_EQ(TextOf(speed->durationText), c.durationText);
    EXPECT_EQ(TextOf(diamond->effectAmountText), c.diamondText);
    EXPECT_EQ(offers->DiamondsToGive(), std::stoi(c.diamondText));
    for (RVPopupSetting* s : {speed, gold, diamond}) EXPECT_FALSE(Shown(s->content));
  }
}

struct PopUpCase {
  const char* name;
  std::vector<float> clockPower;
  bool frozen;
  double drain;  // real seconds the radial timer takes; 0: it holds
};

// Stage 1 draws only the gold offer: cooldown 1 s, up 10 s, the last 3 with the timer.
TEST_F(OffersTest, AnOfferIsUpWithoutTimerThenItsTimerDrainsOnScaledTime) {
  const PopUpCase cases[] = {
      {"scale 1", {1.0f}, false, 3.0},
      {"scale 2", {2.0f}, false, 1.5},
      {"scale 0", {1.0f}, true, 0},
  };
  for (const PopUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // A one-entry clockPower list makes the speed-up run at that scale. The checks at 1.1, 7.9 and
    // 8.1 s are the same for every case, so the cooldown and the stretch without a timer count
    // real seconds; only the last 3 s follow the time scale.
    Build({.stage = 1, .clockPower = c.clockPower});
    Seconds(1.1);
    EXPECT_TRUE(Shown(gold->content));
    EXPECT_FALSE(Shown(gold->fill));
    Seconds(6.8);  // 7.9 s in: still no timer
    EXPECT_FALSE(Shown(gold->fill));
    Seconds(0.2);
    ASSERT_TRUE(Shown(gold->fill));
    if (c.frozen) {
      // Taken just after the timer appears, about 0.1 s into its 3 s, so the fill is still near
      // 0.97. Twenty real seconds at scale 0 must not move it below 0.9 or close the offer.
      engine_->freeze().Take(TimeFreeze::kWinPanel);
      Seconds(20);
      EXPECT_TRUE(Shown(gold->content));
      EXPECT_GT(gold->fill->fillAmount(), 0.9f);
      continue;
    }
    // The timer started at 8.0 s and the clock stands at 8.1 s. Waiting drain - 0.15 stops 0.05 s
    // short of the end, and the next 0.2 s passes it: at scale 2 that is 9.45 s and 9.65 s around
    // an end at 9.5 s.
    Seconds(c.drain - 0.15);
    EXPECT_TRUE(Shown(gold->content));
    EXPECT_GT(gold->fill->fillAmount(), 0.0f);
    Seconds(0.2);
    EXPECT_FALSE(Shown(gold->content));
    EXPECT_FALSE(Shown(gold->fill));
  }
}

TEST_F(OffersTest, ARadialThresholdOfZeroClosesTheOfferWhenItsTimeIsUp) {
  // Cooldown 1 s, up 5 s, timer threshold 0: the offer appears at 1 s and must close at 6 s,
  // between the checks at 5.9 and 6.1 s.
  Build({.stage = 1, .gold = {3, 1, 5, 0, 2, 30}});
  Seconds(5.9);
  EXPECT_TRUE(Shown(gold->content));
  Seconds(0.2);
  EXPECT_FALSE(Shown(gold->content));
  EXPECT_FALSE(Shown(gold->fill));
  EXPECT_GT(offers->RunningRoutineCount(), 0u);  // the schedule goes on
}

TEST_F(OffersTest, AnEmptyDrawListMeansNoScheduleAndOneLine) {
  Build({.stage = 1, .gold = {0, 1, 10, 3, 2, 30}});
  Frames(1);
  EXPECT_EQ(offers->RunningRoutineCount(), 0u);
  EXPECT_EQ(LinesWith("no offer to draw"), 1u);
  ads->pays = true;
  offers->SpeedUpRv();  // a boost's end restarts the schedule: still nothing to draw
  Seconds(6);
  EXPECT_EQ(offers->RunningRoutineCount(), 0u);
  EXPECT_EQ(LinesWith("no offer to draw"), 1u);
}

TEST_F(OffersTest, AWatchedGoldOfferDoublesKillGoldForItsDurationInRealSeconds) {
  Build({.stage = 1});
  Seconds(1.5);
  ASSERT_TRUE(Shown(gold->content));
  offers->GoldRv();
  EXPECT_FALSE(Shown(gold->content));
  EXPECT_TRUE(Shown(offers->goldDurationContent));
  EXPECT_FALSE(Shown(offers->speedDurationContent));
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 2.0f);
  EXPECT_EQ(TextOf(offers->durationText), "30");
  EXPECT_EQ(CustomEvents(), std::vector<std::string>{"custom 1 1"});
  Seconds(9.9);
  EXPECT_EQ(TextOf(offers->durationText), "20");
  EXPECT_NEAR(offers->durationFill->fillAmount(), 2.0f / 3.0f, 0.01f);
  engine_->freeze().Take(TimeFreeze::kRewardedVideo);  // scale 0: the boost holds its time
  Seconds(60);
  EXPECT_EQ(TextOf(offers->durationText), "20");
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 2.0f);
  engine_->freeze().Release(TimeFreeze::kRewardedVideo);
  engine_->freeze().Request(1.5f);
  // The countdown resumes at 9.9 s and uses real seconds though the scale is 1.5: 29.7 s is still
  // inside the boost, 30.1 s is past it. Counted in scaled time, it would end after 13.4 s of this
  // wait.
  Seconds(19.8);
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 2.0f);
  Seconds(0.4);
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 1.0f);
  EXPECT_FALSE(Shown(offers->durationContent));
  Seconds(1.1);  // a new draw and its cooldown
  EXPECT_TRUE(Shown(gold->content));
}

TEST_F(OffersTest, ClosedOrMissingVideosChangeNothing) {
  Build({.stage = 1});
  Seconds(1.5);
  ads->pays = false;
  offers->GoldRv();
  world().Destroy(*ads);  // no ad service: "no video"
  Frames(1);
  offers->GoldRv();
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 1.0f);
  EXPECT_TRUE(Shown(gold->content));  // the pop-up goes on with its countdown
  EXPECT_TRUE(CustomEvents().empty());
}

TEST_F(OffersTest, ASpeedBoostMultipliesTheSpeedUpForItsDuration) {
  SaveManager::SetClickPowerLevel(1);  // multiplier 2
  // 1.5 x the click-power multiplier 2 gives the scale of 3 for 5 s.
  Build({.speed = {0, 1, 10, 3, 1.5f, 5}});
  Frames(1);
  offers->SpeedUpRv();
  EXPECT_FLOAT_EQ(time().timeScale, 3.0f);
  // With the speed-up left on, its renewal at the frame's end would put the scale back to 2.
  EXPECT_TRUE(t.speedUp->disabled);
  EXPECT_TRUE(Shown(offers->speedDurationContent));
  EXPECT_EQ(TextOf(offers->durationText), "5");
  EXPECT_EQ(CustomEvents(), std::vector<std::string>{"custom 0 1"});
  Seconds(4.9);
  EXPECT_FLOAT_EQ(time().timeScale, 3.0f);  // over the leftover speed-up's 1 after 2 s
  // Steps frame by frame to stop on the very frame the boost ends, since the scale is 1 only until
  // the speed-up renews it at the end of the next one. The limit of 30 makes a boost that never
  // ends fail the checks instead of hanging the test.
  for (int i = 0; i < 30 && Shown(offers->durationContent); ++i) Frames(1);
  EXPECT_FLOAT_EQ(time().timeScale, 1.0f);
  EXPECT_FALSE(t.speedUp->disabled);
  EXPECT_FALSE(Shown(offers->durationContent));
  Frames(1);
  EXPECT_FLOAT_EQ(time().timeScale, 2.0f);
}

TEST_F(OffersTest, ADiamondBurstSendsOneFlyingDiamondAtATime) {
  SaveManager::SetCurrentDiamonds(3);
  BoostLevel b{.diamondSpawnDelay = 0.5f};
  b.gold.cooldown = b.diamond.cooldown = 10;  // no new offer before the checks
  Build(b);
  Frames(1);
  offers->DiamondRv();
  EXPECT_EQ(ads->owner, offers);  // the panel is named: gone, its callback is dropped
  EXPECT_TRUE(offers->Disabled());
  EXPECT_EQ(CustomEvents(), std::vector<std::string>{"custom 2 1"});
  offers->GoldRv();  // the buttons do nothing during the burst
  EXPECT_EQ(ads->shown, 1);
  Seconds(0.4);
  // Diamonds in the air plus those already credited over the starting 3 give the number sent,
  // whether or not the first has landed.
  EXPECT_EQ(Flying() + SaveManager::CurrentDiamonds() - 3, 1);
  Seconds(3);  // seven sent; the first arrived long since
  EXPECT_GT(SaveManager::CurrentDiamonds(), 3);
  EXPECT_LT(SaveManager::CurrentDiamonds(), 15);
  // At 0.5 s apart the twelfth leaves at 5.5 s, so by 9.4 s all have landed: 3 + 12 = 15.
  Seconds(6);
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 15);
  EXPECT_FALSE(offers->Disabled());
  EXPECT_FALSE(Shown(diamond->content));
  EXPECT_EQ(TextOf(t.diamonds->textDisplay), "15");
}

TEST_F(OffersTest, ADiamondOfferOfNothingSendsNothingAndGoesBackToTheSchedule) {
  Build({.levelReward = 0});
  Frames(1);
  offers->DiamondRv();
  // A burst of zero must not leave the panel disabled, as no last diamond would come to enable its
  // buttons again.
  EXPECT_FALSE(offers->Disabled());
  EXPECT_EQ(Flying(), 0);
  EXPECT_GT(offers->RunningRoutineCount(), 0u);
}

TEST_F(OffersTest, AnAnswerThatComesDuringTheBurstIsDropped) {
  // heldAds keeps each video open until the test answers it. Answer takes the request's place in
  // order, 0 for gold and 1 for diamonds, so the later request is paid first.
  Build({.heldAds = true});
  Frames(1);
  offers->GoldRv();
  offers->DiamondRv();
  held->Answer(1, true);  // the burst starts
  ASSERT_TRUE(offers->Disabled());
  held->Answer(0, true);
  EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), 1.0f);
  EXPECT_EQ(CustomEvents(), std::vector<std::string>{"custom 2 1"});
}

// Whatever ends a boost early first undoes it.
struct CutCase {
  const char* name;
  void (*begin)(RVPopupCanvas&);
  void (*cut)(RVPopupCanvas&, World&);
  // 1.5 is the permanent speed-up at click-power level 0; 3.0 is the same under the speed boost.
  float scale;    // after the cut and one frame
  bool speedUpDisabled;
};

TEST_F(OffersTest, ABoostCutShortLeavesNothingBehind) {
  const CutCase cases[] = {
      {"speed boost during a gold boost", [](RVPopupCanvas& o) { o.GoldRv(); },
       [](RVPopupCanvas& o, World&) { o.SpeedUpRv(); }, 3.0f, true},
      {"gold boost during a speed boost", [](RVPopupCanvas& o) { o.SpeedUpRv(); },
       [](RVPopupCanvas& o, World&) { o.GoldRv(); }, 1.5f, false},
      {"speed boost deactivated", [](RVPopupCanvas& o) { o.SpeedUpRv(); },
       [](RVPopupCanvas& o, World&) { o.entity().SetActive(false); }, 1.5f, false},
      {"gold boost destroyed", [](RVPopupCanvas& o) { o.GoldRv(); },
       [](RVPopupCanvas& o, World& w) { w.Destroy(o.entity()); }, 1.5f, false},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Build({});
    Frames(1);
    c.begin(*offers);
    Seconds(1);
    c.cut(*offers, world());
    Frames(1);
    EXPECT_FLOAT_EQ(time().timeScale, c.scale);
    EXPECT_EQ(t.speedUp->disabled, c.speedUpDisabled);
    // The case name decides the expectation: only where gold is the second boost does x2 still
    // run, so keep this prefix when renaming cases.
    const bool goldRuns = std::string(c.name).starts_with("gold boost during");
    EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), goldRuns ? 2.0f : 1.0f);
  }
}

struct BurstCutCase {
  const char* name;
  void (*cut)(RVPopupCanvas&, World&);
};

TEST_F(OffersTest, ABurstCutShortCreditsTheDiamondsNotSentAndStillFlying) {
  const BurstCutCase cases[] = {
      {"deactivated", [](RVPopupCanvas& o, World&) { o.entity().SetActive(false); }},
      {"destroyed as by a scene load", [](RVPopupCanvas& o, World& w) { w.Destroy(o.entity()); }},
  };
  for (const BurstCutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    SaveManager::SetCurrentDiamonds(3);
    Build({.diamondSpawnDelay = 0.5f});
    Frames(1);
    offers->DiamondRv();
    // Two seconds in, about five of the twelve have been sent, so diamonds are both in flight and
    // still unsent when the cut comes.
    Seconds(2);
    ASSERT_GT(Flying(), 0);
    c.cut(*offers, world());
    Frames(1);
    EXPECT_EQ(SaveManager::CurrentDiamonds(), 15);
    EXPECT_EQ(Flying(), 0);
    // Longer than the rest of the burst would have taken, so a surviving routine or flight would
    // show as more than 15.
    Seconds(10);
    EXPECT_EQ(SaveManager::CurrentDiamonds(), 15);  // nothing credited twice
  }
}

}  // namespace
}  // namespace mf::test
