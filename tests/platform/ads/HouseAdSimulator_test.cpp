/*
 * Tests the ad simulator as a game sees it: start the SDK, load a unit, show it, and listen to the
 * events. Calls return at once and their answers arrive in later frames, so the cases step frames
 * and compare the fixture's event list in order. Scripted modes replace the player and give each
 * show a fixed outcome. Most cases begin with StartAndLoad, which leaves one ready ad and an empty
 * list.
 */
#include "platform/ads/HouseAdSimulator.h"

#include <gmock/gmock.h>

#include <ostream>

#include "tests/platform/ads/AdsFixture.h"

namespace mf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

TEST_F(AdsTest, TheEngineOffersTheSimulatorAsItsAdService) {
  AdMediation* service = Engine::Current().Find<AdMediation>();
  ASSERT_NE(service, nullptr);
  // Compares addresses, so the service the game looks up is the very object the fixture listens
  // to.
  EXPECT_EQ(dynamic_cast<HouseAdSimulator*>(service), ads_);
  EXPECT_EQ(ads_->scriptedMode(), AdScriptMode::Interactive);
}

TEST_F(AdsTest, InitialiseAnswersAfterItsDelayWithTheConfiguration) {
  int calls = 0;
  AdSdkConfiguration seen;
  ads_->Initialize(AdSdkSettings{"key"}, [&](const AdSdkConfiguration& c) {
    ++calls;
    seen = c;
  });
  EXPECT_FALSE(ads_->IsInitialized());
  EXPECT_EQ(ads_->configuration().countryCode, "");
  // Runs to one frame before the answer is due: a delay of 0.5 s would give 29 frames here, and
  // the single frame below makes the thirtieth.
  Frames(int(ads_->settings().initDelay * 60) - 1);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ads_->IsInitialized());
  EXPECT_EQ(seen.countryCode, "US");
  EXPECT_EQ(seen.consentGeography, ConsentGeography::Unlisted);
  EXPECT_EQ(seen.consentFlowState, ConsentFlowState::NotRequired);
  EXPECT_THAT(events_, ElementsAre("initialised US"));

  // A second start only answers its own caller, once.
  int late = 0;
  // The SDK is already running, so this callback is answered within three frames. The first
  // callback and the initialised event must not fire again.
  ads_->Initialize(AdSdkSettings{"key"}, [&](const AdSdkConfiguration&) { ++late; });
  Frames(3);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_THAT(events_, ElementsAre("initialised US"));
}

TEST_F(AdsTest, LoadIsReadyOnlyAfterTheLoadDelay) {
  ads_->Initialize(AdSdkSettings{"key"});
  Seconds(ads_->settings().initDelay);
  // Drops the initialised line so that only load events are compared.
  events_.clear();
  ads_->LoadRewarded(kUnit);
  ads_->LoadRewarded(kUnit);  // a second request while loading joins the first
  Frames(int(ads_->settings().loadDelay * 60) - 1);
  EXPECT_FALSE(ads_->IsRewardedReady(kUnit));
  EXPECT_THAT(events_, IsEmpty());
  Frames(1);
  EXPECT_TRUE(ads_->IsRewardedReady(kUnit));
  EXPECT_FALSE(ads_->IsRewardedReady("other-unit"));
  // Two requests, one loaded event: the joined request gets no answer of its own.
  EXPECT_THAT(events_, ElementsAre(std::string("loaded ") + kUnit));
}

TEST_F(AdsTest, CallsBeforeStartUpFailWithoutLosingTheRequest) {
  ads_->LoadRewarded(kUnit);
  ads_->ShowRewarded(kUnit);
  EXPECT_THAT(events_, IsEmpty());  // answers come in a frame step, never inside the call
  Frames(1);
  // Each early call gets its own failure, in the order the calls were made.
  EXPECT_THAT(events_, ElementsAre(std::string("loadFailed ") + kUnit + " -1",
                                   std::string("displayFailed ") + kUnit + " -1"));
  EXPECT_TRUE(engine_->log().Contains("[HouseAds] LoadRewarded 'rewarded-main' before the SDK is initialised"));
}

struct ScriptCase {
  AdScriptMode mode;
  std::vector<std::string> events;  // after ShowRewarded, in order
  bool overlayShown;
  // GoogleTest finds this by argument lookup and prints the mode's name in a failure instead of
  // the raw bytes of the struct.
  friend void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << HouseAdSimulator::ScriptModeName(c.mode);
  }
};

// The interface adds GetParam to a fixture that is not parameterised itself.
class ScriptedShowTest : public AdsTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptedShowTest, RunsTheVideoAsScriptedAndUsesTheAdUp) {
  const ScriptCase& c = GetParam();
  StartAndLoad();
  ads_->SetScriptedMode(c.mode);
  ads_->ShowRewarded(kUnit, "shop");
  // The ad is spent by the call itself, before any event, and even when the display is scripted to
  // fail.
  EXPECT_FALSE(ads_->IsRewardedReady(kUnit));
  // The overlay is up before ShowRewarded returns, although the displayed event waits for a frame.
  EXPECT_EQ(OverlayExists(), c.overlayShown);
  bool everShown = false;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    // Remembers any sighting, because a scripted video has closed again by the end of the ten
    // frames.
    everShown = everShown || OverlayExists();
  }
  EXPECT_THAT(Kinds(), ElementsAreArray(c.events));
  EXPECT_EQ(everShown, c.overlayShown);
  EXPECT_FALSE(OverlayExists());
  EXPECT_FALSE(ads_->IsShowingAd());
  EXPECT_FALSE(ads_->IsRewardedReady(kUnit));
}

// Watch and Close differ only in the reward. Interactive is left out because it waits for a
// player, and NoFill has its own cases. The mode names serve as test name suffixes, which must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScriptedShowTest,
    ::testing::Values(ScriptCase{AdScriptMode::Watch, {"displayed", "revenue", "reward", "hidden"}, true},
                      ScriptCase{AdScriptMode::Close, {"displayed", "revenue", "hidden"}, true},
                      ScriptCase{AdScriptMode::Fail, {"displayFailed"}, false}),
    [](const auto& info) { return std::string(HouseAdSimulator::ScriptModeName(info.param.mode)); });

TEST_F(AdsTest, WatchPaysThenHidesAndTheImpressionIsReported) {
  StartAndLoad();
  ads_->SetScriptedMode(AdScriptMode::Watch);
  ads_->ShowRewarded(kUnit, "shop");
  Frames(5);
  // The reward comes before hidden, so a listener that settles up on hidden already knows whether
  // it was earned.
  EXPECT_THAT(events_, ElementsAre(std::string("displayed ") + kUnit, std::string("revenue ") + kUnit,
                                   std::string("reward ") + kUnit, std::string("hidden ") + kUnit));
  ASSERT_EQ(rewards_.size(), 1u);
  EXPECT_EQ(rewards_[0].label, "reward");
  EXPECT_EQ(rewards_[0].amount, 1);
  ASSERT_EQ(impressions_.size(), 1u);
  const AdInfo& i = impressions_[0];
  EXPECT_EQ(i.adUnitId, kUnit);
  EXPECT_EQ(i.adFormat, "REWARDED");
  EXPECT_EQ(i.networkName, "HouseAds");
  // The placement given to ShowRewarded travels through to the impression.
  EXPECT_EQ(i.placement, "shop");
  EXPECT_EQ(i.countryCode, "US");
  EXPECT_EQ(i.revenuePrecision, "exact");
  EXPECT_DOUBLE_EQ(i.revenue, 0.0125);
  EXPECT_FALSE(i.networkPlacement.empty());
  EXPECT_FALSE(i.creativeId.empty());
}

TEST_F(AdsTest, NoFillFailsLoadsAndHidesAnAdAlreadyLoaded) {
  StartAndLoad();
  ads_->SetScriptedMode(AdScriptMode::NoFill);
  // The mode hides the loaded ad at once, with no frame needed.
  EXPECT_FALSE(ads_->IsRewardedReady(kUnit));
  ads_->ShowRewarded(kUnit);
  Frames(1);
  // The code tells this refusal apart from a scripted failure, which gives -4205, and from a show
  // during another video, which gives -23.
  EXPECT_THAT(events_, ElementsAre(std::string("displayFailed ") + kUnit + " -24"));
  EXPECT_FALSE(OverlayExists());

  events_.clear();
  ads_->LoadRewarded(kUnit);
  Seconds(ads_->settings().loadDelay);
  Frames(1);
  EXPECT_THAT(events_, ElementsAre(std::string("loadFailed ") + kUnit + " 204"));
  ads_->SetScriptedMode(AdScriptMode::Watch);
  EXPECT_FALSE(ads_->IsRewardedReady(kUnit));  // the failed load dropped the old ad
}

TEST_F(AdsTest, AnAdLoadedBeforeNoFillIsBackWhenTheFillReturns) {
  StartAndLoad();
  ads_->SetScriptedMode(AdScriptMode::NoFill);
  // No load is requested while the fill is gone, and that is why the ad survives; in the case
  // above a failed load dropped it.
  Frames(2);
  ads_->SetScriptedMode(AdScriptMode::Watch);
  EXPECT_TRUE(ads_->IsRewardedReady(kUnit));
}

// The kit loads the next ad from its hidden and display-failed handlers.
TEST_F(AdsTest, HandlersMayLoadAgainFromTheirEvents) {
  StartAndLoad();
  // Loads from inside the event, so the simulator must already have finished with the old ad when
  // it tells its listeners.
  ads_->onRewardedHidden.Add([this](const std::string& u, const AdInfo&) { ads_->LoadRewarded(u); });
  ads_->onRewardedDisplayFailed.Add(
      [this](const std::string& u, const AdError&, const AdInfo&) { ads_->LoadRewarded(u); });
  ads_->SetScriptedMode(AdScriptMode::Watch);
  ads_->ShowRewarded(kUnit);
  Frames(4);
  // The reload has begun but still takes the full load delay.
  EXPECT_FALSE(ads_->IsRewardedReady(kUnit));
  Seconds(ads_->settings().loadDelay);
  EXPECT_TRUE(ads_->IsRewardedReady(kUnit));

  ads_->SetScriptedMode(AdScriptMode::Fail);
  events_.clear();
  ads_->ShowRewarded(kUnit);
  Frames(1);
  Seconds(ads_->settings().loadDelay);
  // The failed show used the ad up, so the loaded event can only come from the handler's new
  // request.
  EXPECT_THAT(events_, ElementsAre(std::string("displayFailed ") + kUnit + " -4205", std::string("loaded ") + kUnit));
  EXPECT_TRUE(ads_->IsRewardedReady(kUnit));
}

TEST_F(AdsTest, ASecondShowWhileOneIsOnScreenFailsAndKeepsTheFirst) {
  StartAndLoad();
  // Each unit holds its own ad, so both can be ready together.
  ads_->LoadRewarded("second-unit");
  Seconds(ads_->settings().loadDelay);
  Frames(1);
  ASSERT_TRUE(ads_->IsRewardedReady("second-unit"));
  ads_->ShowRewarded(kUnit);
  Frames(1);
  events_.clear();
  ads_->ShowRewarded("second-unit");
  Frames(1);
  EXPECT_THAT(events_, ElementsAre("displayFailed second-unit -23"));
  // A refused show does not spend the ad, unlike one scripted to fail.
  EXPECT_TRUE(ads_->IsRewardedReady("second-unit"));
  EXPECT_TRUE(ads_->IsShowingAd());
}

TEST_F(AdsTest, VerboseLoggingWritesTheSdkStepsOnlyWhenOn) {
  ads_->Initialize(AdSdkSettings{"key"});
  Seconds(ads_->settings().initDelay);
  ads_->LoadRewarded(kUnit);
  Seconds(ads_->settings().loadDelay);
  // The load has finished by now, so the missing line is due to logging being off and not to
  // timing.
  EXPECT_FALSE(engine_->log().Contains("[HouseAds] rewarded 'rewarded-main' loaded"));
  ads_->SetVerboseLogging(true);
  EXPECT_TRUE(ads_->verboseLogging());
  ads_->SetScriptedMode(AdScriptMode::Watch);
  ads_->ShowRewarded(kUnit);
  Frames(4);
  EXPECT_TRUE(engine_->log().Contains("[HouseAds] rewarded 'rewarded-main' earned its reward"));
  EXPECT_TRUE(engine_->log().Contains("[HouseAds] rewarded 'rewarded-main' hidden"));
}

TEST(HouseAdScriptModeNames, ReadTheDriverNames) {
  // Names must match exactly: a capital letter, a hyphen or an empty string gives no mode.
  const std::vector<std::pair<std::string, std::optional<AdScriptMode>>> cases = {
      {"watch", AdScriptMode::Watch}, {"close", AdScriptMode::Close},   {"nofill", AdScriptMode::NoFill},
      {"fail", AdScriptMode::Fail},   {"interactive", AdScriptMode::Interactive},
      {"Watch", std::nullopt},        {"", std::nullopt},                {"no-fill", std::nullopt}};
  for (const auto& [name, mode] : cases) {
    EXPECT_EQ(HouseAdSimulator::ParseScriptMode(name), mode) << name;
    // Only a name that parsed can be turned back, and it must come out unchanged.
    if (mode) {
      EXPECT_EQ(HouseAdSimulator::ScriptModeName(*mode), name);
    }
  }
}

}  // namespace
}  // namespace mf::test
