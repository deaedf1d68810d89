/*
 * Puts the house-ad video panel on screen through the simulator and checks both what it displays
 * and which ad events the listeners hear. InteractivePanelTest begins with a loaded ad already
 * showing and the event list emptied, so the expected lists hold only what the test itself causes.
 * From there frames move real time on, and the end of the countdown, the close button, a pointer
 * tap or a script mode decides which of reward, clicked and hidden follow. The catalog test builds
 * on the plain AdsTest instead, because it installs its own catalog before the ad is shown.
 */
#include "platform/ads/HouseAdPanel.h"

#include <gmock/gmock.h>

#include "platform/scene/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextCatalog.h"
#include "tests/platform/ads/AdsFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

using ::testing::ElementsAre;

// A player at the interactive panel: the video is on screen, displayed has been heard.
class InteractivePanelTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    StartAndLoad();
    ads_->ShowRewarded(kUnit, "upgrade");
    Frames(1);
    // Revenue is reported together with the display, not at the end of the video. Both lines are
    // cleared below so that the tests need not repeat them.
    ASSERT_THAT(events_, ElementsAre(std::string("displayed ") + kUnit, std::string("revenue ") + kUnit));
    events_.clear();
    panel_ = ads_->videoPanel();
    ASSERT_NE(panel_, nullptr);
  }
  /// Presses and releases the pointer on the centre of `element`, one frame each.
  void Tap(const Entity& element) {
    const RectTransform* rt = element.GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    const Rect rect = rt->screenRect();
    // A rect without width would give a centre that no tap could hit, and the failure would look
    // like a missing event.
    ASSERT_GT(rect.width(), 0);
    Input* input = Input::Find();
    ASSERT_NE(input, nullptr);
    input->QueuePointer(PointerPhase::Down, rect.center().x, rect.center().y);
    input->QueuePointer(PointerPhase::Up, rect.center().x, rect.center().y);
    Frames(2);
  }

  HouseAdPanel* panel_ = nullptr;
};

// The engine's text catalog speaks French: the panel's labels and countdown come from it.
TEST_F(AdsTest, ThePanelTakesItsTextsFromTheEnginesCatalog) {
  struct French final : TextCatalog {
    // Keys not listed here return the caller's fallback, so those texts keep their defaults.
    std::string Text(const std::string& key, const std::string& fallback) const override {
      if (key == "ads.close") return "Fermer";
      if (key == "ads.rewardIn") return "Récompense dans";
      if (key == "ads.rewardEarned") return "Récompense obtenue";
      return fallback;
    }
  };
  engine_->Add<TextCatalog>(std::make_unique<French>());
  StartAndLoad();
  ads_->ShowRewarded(kUnit, "upgrade");
  Frames(1);
  HouseAdPanel* panel = ads_->videoPanel();
  ASSERT_NE(panel, nullptr);
  // The catalog gives only the words; the panel adds a space and the seconds left, rounded up.
  EXPECT_EQ(panel->countdownText(), "Récompense dans 5");
  const Entity* close = engine_->world().Find(std::string(HouseAdPanel::kEntityName) + "/Body/Close/Label");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->GetComponent<mf::Text>()->text, "Fermer");
  Seconds(ads_->settings().countdown);
  EXPECT_EQ(panel->countdownText(), "Récompense obtenue");
}

TEST_F(InteractivePanelTest, CountsDownOnRealTimeEvenWithTheGameClockFrozen) {
  TimeScaleSeam::Set(engine_->time(), 0);  // what the kit does while a video is up
  Frames(1);
  const double frozenAt = engine_->time().time;
  std::vector<std::string> texts{panel_->countdownText()};
  // Six seconds of frames outlast the countdown from 5. Only changed texts are added, so a skipped
  // or returning number would show in the list.
  for (int i = 0; i < 6 * 60; ++i) {
    Frames(1);
    if (ads_->videoPanel() && ads_->videoPanel()->countdownText() != texts.back())
      texts.push_back(ads_->videoPanel()->countdownText());
  }
  EXPECT_THAT(texts, ElementsAre("Reward in 5", "Reward in 4", "Reward in 3", "Reward in 2", "Reward in 1",
                                 "Reward earned"));
  EXPECT_DOUBLE_EQ(engine_->time().time, frozenAt);
  EXPECT_THAT(events_, ElementsAre(std::string("reward ") + kUnit));
  EXPECT_TRUE(ads_->IsShowingAd());  // the player closes it

  panel_->closeButton()->Click();
  Frames(1);
  EXPECT_THAT(events_, ElementsAre(std::string("reward ") + kUnit, std::string("hidden ") + kUnit));
  EXPECT_FALSE(OverlayExists());
}

TEST_F(InteractivePanelTest, TheRewardComesExactlyWhenTheCountdownEnds) {
  // With a countdown of 5 s this is 5 * 60 - 1 = 299 frames, leaving one. The frame run in SetUp
  // does not count towards it. The 1/60 s left still reads as 1, and progress is 1 - (1/60)/5,
  // about 0.9967.
  Seconds(ads_->settings().countdown - 1.0 / 60);
  EXPECT_THAT(events_, ::testing::IsEmpty());
  EXPECT_EQ(panel_->countdownText(), "Reward in 1");
  EXPECT_NEAR(panel_->progress(), 1 - (1.0 / 60) / ads_->settings().countdown, 1e-4);
  Frames(1);
  EXPECT_THAT(events_, ElementsAre(std::string("reward ") + kUnit));
  EXPECT_EQ(panel_->progress(), 1.0f);
}

TEST_F(InteractivePanelTest, ClosingBeforeTheEndGivesNoReward) {
  Seconds(2);
  panel_->closeButton()->Click();
  Frames(1);
  EXPECT_THAT(events_, ElementsAre(std::string("hidden ") + kUnit));
  // A whole countdown more shows that closing also ended the timer: no late reward and no second
  // hidden.
  Seconds(ads_->settings().countdown);
  EXPECT_THAT(events_, ElementsAre(std::string("hidden ") + kUnit));
  EXPECT_FALSE(OverlayExists());
  EXPECT_FALSE(ads_->IsShowingAd());
}

TEST_F(InteractivePanelTest, ThePlayerClosesItThroughThePointer) {
  Frames(30);
  Tap(*panel_->closeButton()->entity().parent());  // the body takes the tap, not the close button
  EXPECT_THAT(events_, ElementsAre(std::string("clicked ") + kUnit));
  Tap(panel_->closeButton()->entity());
  EXPECT_THAT(events_, ElementsAre(std::string("clicked ") + kUnit, std::string("hidden ") + kUnit));
  EXPECT_TRUE(rewards_.empty());
}

TEST_F(InteractivePanelTest, ItSitsAboveTheGameAndSurvivesASceneChange) {
  Entity* close = engine_->world().Find("HouseAdOverlay/Body/Close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->GetComponent<Button>(), panel_->closeButton());
  // The flag may sit on the button's own entity or on the root of its tree; either one passes.
  EXPECT_TRUE(close->survivesSceneLoads() || close->Root()->survivesSceneLoads());
}

TEST_F(InteractivePanelTest, AScriptSetWhileTheVideoIsUpFinishesIt) {
  // The mode changes with the panel already up, and three frames are far less than the countdown,
  // so the reward here comes from the script.
  ads_->SetScriptedMode(AdScriptMode::Watch);
  Frames(3);
  EXPECT_THAT(events_, ElementsAre(std::string("reward ") + kUnit, std::string("hidden ") + kUnit));
}

}  // namespace
}  // namespace mf::test
