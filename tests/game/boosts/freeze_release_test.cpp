// A panel closed while another freeze stands: what it asked for is kept and applied when the
// last freeze goes, so the game never stays frozen with no freeze in force.
#include <gtest/gtest.h>

#include "game/boosts/SpeedUpCanvas.h"
#include "tests/game/boosts/BoostsFixture.h"

namespace mf::test {
namespace {

TEST_F(BoostsTest, ACloseUnderAVideoResumesTheGameWhenTheVideoCloses) {
  BoostLevel b;
  b.realAds = true;
  b.pendingReward = 7;  // the level reward panel opens on the first frame
  Start();
  Build(b);
  const AdInfo info = FakeAdSdk::Impression(0.01);
  struct Expect {
    const char* what;
    float scale;
    bool disabled;
  };
  auto check = [&](const Expect& e) {
    SCOPED_TRACE(e.what);
    EXPECT_FLOAT_EQ(time().timeScale, e.scale);
    EXPECT_EQ(t.speedUp->disabled, e.disabled);
  };
  Frames(1);
  check({"reward panel", 0.0f, true});
  t.reward->Claim();
  check({"claimed: the base-upgrade panel", 0.0f, true});
  offers->GoldRv();
  sdk->onRewardedDisplayed.Raise("unit", info);
  ASSERT_TRUE(adService->rewardedVisible()) << "the gold offer asked for no video";
  check({"video on screen", 0.0f, true});
  t.baseUpgrades->CloseContent();
  check({"base-upgrade panel closed under the video", 0.0f, true});
  Frames(600);
  check({"ten seconds of video", 0.0f, true});
  sdk->onRewardedHidden.Raise("unit", info);
  check({"video closed: the close's scale and its clear of disabled", 1.0f, false});
  EXPECT_FALSE(engine_->freeze().Frozen());
  Frames(1);
  check({"the speed-up runs again", 1.5f, false});
}

}  // namespace
}  // namespace mf::test
