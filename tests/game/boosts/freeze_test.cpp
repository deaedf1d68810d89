// The freeze rule across every writer of the time scale and of the speed-up's `disabled`:
// sequences of events with the scale, `disabled` and the gold multiplier after each step.
#include <gtest/gtest.h>

#include "tests/game/boosts/BoostsFixture.h"

namespace mf::test {
namespace {

/// What a step may touch.
struct Scene {
  // Taken by reference from the fixture, so a scene holds good only for the level that the last
  // Build made.
  TestLevel& t;
  RVPopupCanvas& offers;
  TimeFreeze& freeze;
  // Runs the given number of frames. The steps hold no fixture of their own, so this is their way
  // to let time pass.
  std::function<void(int)> frames;
  // Null unless the level sets realAds, because Build clears both ad pointers first. AdAsked,
  // AdDisplayed and AdHidden therefore belong only in sequences built with RealAds().
  AdsManager* ads;  // the real ad service, in the sequences that ask for it
  FakeAdSdk* sdk;
};

// One action and the state expected right after it. No frame runs between the two unless the
// action runs one itself, so a step without frames checks the immediate effect.
struct Step {
  const char* what;
  // A plain function pointer, so a lambda used here cannot capture. Whatever it needs has to come
  // through Scene.
  void (*act)(Scene&);
  float scale;
  bool disabled;
  // Checked on every step, also where it is left out. In the gold boost sequence the steps from
  // the speed boost on expect 1 again, which means that the speed boost ends the gold one.
  float goldMultiplier = 1.0f;
};

// Steps build on each other: each starts from the state the previous one left, so their order is
// part of the test.
struct Sequence {
  const char* name;
  BoostLevel level;
  std::vector<Step> steps;
};

void Frame(Scene& s) { s.frames(1); }
// 600 frames at 60 a second. That outlasts the 5-second speed boost, so a boost still in force
// afterwards shows that its countdown stands still during a freeze.
void TenSeconds(Scene& s) { s.frames(600); }
// As the ad service does around a video: hold while it is on screen, then ask for the
// scale it saved when the video appeared.
void VideoShown(Scene& s) { s.freeze.Take(TimeFreeze::kRewardedVideo); }
// No ad service saved a scale here, so the step passes the one that was in force before
// VideoShown: 1.5 for the speed-up, 3 under the speed boost.
void VideoHidden(Scene& s, float saved) {
  s.freeze.Release(TimeFreeze::kRewardedVideo);
  // The step runs no frame after this, so the saved scale has to be in force as soon as the
  // request is made.
  s.freeze.Request(saved);
}

// Through the real ad service: the offer asks for a video, then the SDK reports on it.
void AdAsked(Scene& s) { ASSERT_TRUE(s.ads->ShowRewarded(&s.offers, [](bool) {})); }
// "unit" matches the rewarded unit that the fixture writes into the config.
void AdDisplayed(Scene& s) { s.sdk->onRewardedDisplayed.Raise("unit", FakeAdSdk::Impression(0.01)); }
void AdHidden(Scene& s) { s.sdk->onRewardedHidden.Raise("unit", FakeAdSdk::Impression(0.01)); }

BoostLevel RealAds() {
  BoostLevel b;
  b.realAds = true;
  return b;
}

// The stored reward makes the level reward panel open and freeze the game on its first frame. With
// rewardWaits the panel starts disabled, so the speed-up gets its frame first and the first step
// expects 1.5 instead of 0.
BoostLevel PendingReward(bool rewardWaits) {
  BoostLevel b;
  b.pendingReward = 7;
  b.rewardWaits = rewardWaits;
  return b;
}

// Speed-up at 1.5 (click power 0), speed boost × 2 for 5 s, gold boost × 2 for 30 s.
std::vector<Sequence> Sequences() {
  // The speed boost counts real seconds, not scaled ones. In the gold boost sequence it has run 60
  // + 1 + 210 = 271 frames by "the boost's last seconds", short of its 300, and the next 60 take
  // it past the end. The 600 frozen frames do not count. Counted at scale 3, it would have ended
  // after about 100 frames.
  return {
      {"win panel, then the speed boost ends", {},
       {{"first frame", Frame, 1.5f, false},
        {"speed boost", [](Scene& s) { s.offers.SpeedUpRv(); s.frames(1); }, 3.0f, true},
        {"win panel", [](Scene& s) { s.t.win->OpenCanvas(); }, 0.0f, true},
        {"ten seconds: the boost holds", TenSeconds, 0.0f, true},
        {"boost cut by deactivation", [](Scene& s) { s.offers.entity().SetActive(false); }, 0.0f, true},
        {"a frame", Frame, 0.0f, true},
        {"next-level button", [](Scene& s) { s.t.win->PlayNextLevel(); }, 1.0f, true}}},
      {"video shown while the speed-up runs", {},
       {{"first frame", Frame, 1.5f, false},
        {"video shown", VideoShown, 0.0f, false},
        {"ten seconds of renewals", TenSeconds, 0.0f, false},
        {"video hidden", [](Scene& s) { VideoHidden(s, 1.5f); }, 1.5f, false},
        {"a frame", Frame, 1.5f, false}}},
      {"base-upgrade close while the win panel is open", {},
       {{"first frame", Frame, 1.5f, false},
        {"base-upgrade panel opened", [](Scene& s) { s.t.baseUpgrades->OpenContent(); }, 1.5f, false},
        {"win panel", [](Scene& s) { s.t.win->OpenCanvas(); }, 0.0f, true},
        {"base-upgrade panel closed", [](Scene& s) { s.t.baseUpgrades->CloseContent(); }, 0.0f, true},
        {"ten seconds", TenSeconds, 0.0f, true}}},
      {"reward panel's first frame before the speed-up's", PendingReward(false),
       {{"first frame", Frame, 0.0f, true},
        {"ten seconds", TenSeconds, 0.0f, true},
        {"claim", [](Scene& s) { s.t.reward->Claim(); }, 0.0f, true},
        {"ten seconds with the base-upgrade panel", TenSeconds, 0.0f, true},
        {"base-upgrade panel closed", [](Scene& s) { s.t.baseUpgrades->CloseContent(); }, 1.0f, false},
        {"a frame", Frame, 1.5f, false}}},
      {"reward panel's first frame after the speed-up's", PendingReward(true),
       {{"first frame", Frame, 1.5f, false},
        {"reward panel's first frame", [](Scene& s) { s.t.reward->SetEnabled(true); s.frames(1); }, 0.0f, true},
        {"the speed-up's leftover ends", TenSeconds, 0.0f, true},
        {"claim", [](Scene& s) { s.t.reward->Claim(); }, 0.0f, true},
        {"base-upgrade panel closed", [](Scene& s) { s.t.baseUpgrades->CloseContent(); }, 1.0f, false},
        {"a frame", Frame, 1.5f, false}}},
      {"speed boost during a gold boost", {},
       {{"first frame", Frame, 1.5f, false},
        {"gold boost", [](Scene& s) { s.offers.GoldRv(); s.frames(60); }, 1.5f, false, 2.0f},
        {"speed boost", [](Scene& s) { s.offers.SpeedUpRv(); }, 3.0f, true},
        {"a second", [](Scene& s) { s.frames(60); }, 3.0f, true},
        {"base-upgrade panel closed", [](Scene& s) { s.t.baseUpgrades->CloseContent(); }, 1.0f, true},
        {"a frame: the boost's speed again", Frame, 3.0f, true},
        {"video shown", VideoShown, 0.0f, true},
        {"ten seconds: the boost holds", TenSeconds, 0.0f, true},
        {"video hidden", [](Scene& s) { VideoHidden(s, 3.0f); }, 3.0f, true},
        {"the boost's last seconds", [](Scene& s) { s.frames(4 * 60 - 30); }, 3.0f, true},
        {"boost over: the speed-up again", [](Scene& s) { s.frames(60); }, 1.5f, false}}},
      // Nothing was saved, so there is nothing to restore: the speed-up's scale stands.
      {"hidden without displayed while the speed-up runs", RealAds(),
       {{"first frame", Frame, 1.5f, false},
        {"video asked for", AdAsked, 1.5f, false},
        {"a frame without the displayed event", Frame, 1.5f, false},
        {"hidden", AdHidden, 1.5f, false},
        {"a frame", Frame, 1.5f, false}}},
      {"base-upgrade close while a video is on screen", RealAds(),
       {{"first frame", Frame, 1.5f, false},
        {"base-upgrade panel opened", [](Scene& s) { s.t.baseUpgrades->OpenContent(); }, 1.5f, false},
        {"video displayed", [](Scene& s) { AdAsked(s); AdDisplayed(s); }, 0.0f, false},
        {"base-upgrade panel closed", [](Scene& s) { s.t.baseUpgrades->CloseContent(); }, 0.0f, false},
        {"ten seconds", TenSeconds, 0.0f, false},
        {"hidden", AdHidden, 1.5f, false},
        {"a frame", Frame, 1.5f, false}}},
  };
}

TEST_F(BoostsTest, EveryWriterKeepsTheFreezeRule) {
  for (const Sequence& seq : Sequences()) {
    SCOPED_TRACE(seq.name);
    Start();
    Build(seq.level);
    // Built after Build, which replaces the level, the offers and the ad pointers for each
    // sequence.
    Scene scene{t, *offers, engine_->freeze(), [this](int n) { Frames(n); }, adService, sdk};
    for (const Step& step : seq.steps) {
      SCOPED_TRACE(step.what);
      // A failed ASSERT inside a step leaves only that helper, so the checks below and the later
      // steps still run.
      step.act(scene);
      EXPECT_FLOAT_EQ(time().timeScale, step.scale);
      EXPECT_EQ(t.speedUp->disabled, step.disabled);
      EXPECT_FLOAT_EQ(SaveManager::RVGoldMultiplier(), step.goldMultiplier);
    }
  }
}

}  // namespace
}  // namespace mf::test
