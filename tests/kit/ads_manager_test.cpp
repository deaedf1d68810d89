// The rewarded ad service over a scripted SDK: the event sequences of a show with the callbacks
// each caller got, the freeze while a video is up, load retries on real time, the start of the
// attribution services, the small-revenue carry and the privacy action.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "kit/AdsManager.h"
#include "platform/ads/HouseAdSimulator.h"
#include "platform/core/TimeFreeze.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Text.h"
#include "tests/kit/FakeAdSdk.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

// Runs AdsManager on a full kit root while the tests raise the ad SDK's events by hand, then
// checks what the callers, the time scale, the store and the analytics receive. AdsManagerTest
// first installs the recording doubles in the engine, MakeAds then adds the manager to a freshly
// built kit, and FinishInit brings the SDK up. The doubles belong to the engine, so a relaunch
// needs them installed again. The last suite puts the same manager on the house-ad simulator,
// which plays out each show by itself.
class RecordingUrlOpener : public UrlOpener {
 public:
  // Success is reported for whatever address comes in, so an address missing from the list was
  // held back before it got here.
  bool OpenUrl(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

class AdsManagerTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    InstallAdSdk();
  }
  // Kept apart from SetUp because a test that relaunches must call it again for the new engine.
  void InstallAdSdk() {
    auto s = std::make_unique<FakeAdSdk>();
    // The raw pointer is taken before ownership moves to the engine. It serves the test only as
    // long as that engine keeps the double, and the next install replaces it.
    sdk = s.get();
    engine_->Add<AdMediation>(std::move(s));
    auto o = std::make_unique<RecordingUrlOpener>();
    opener = o.get();
    engine_->Add<UrlOpener>(std::move(o));
  }
  /// The kit with the ad service on ad unit `unit`, after its first frame.
  AdsManager& MakeAds(const std::string& unit = "unit") {
    // The ad unit is written while the kit is being configured, so it is in place before the
    // manager is added and has its first frame. An empty unit stands for a game without rewarded
    // ads.
    kit = MakeFullKit([&](VelmConfig& c) { c.DesktopRewarded = unit; });
    AdsManager& ads = kit.root->entity().AddComponent<AdsManager>();
    Frames(1);
    return ads;
  }
  /// MakeAds with the SDK up and a video ready.
  AdsManager& ReadyAds() {
    AdsManager& ads = MakeAds();
    sdk->FinishInit();
    // The double does not tie loading to readiness, so the test sets the flag itself. ShowRewarded
    // on the double clears it again, and a test that shows a second video must set it once more.
    sdk->ready = true;
    return ads;
  }
  // Events and parameters are recorded side by side, so one index fits both lists. After a
  // relaunch analyticsSdk is a new double, and only impressions logged since then are returned.
  std::vector<double> LoggedImpressions() const {
    std::vector<double> out;
    for (size_t i = 0; i < analyticsSdk->events.size(); ++i)
      if (analyticsSdk->events[i] == "ad_impression") out.push_back(analyticsSdk->params[i]["value"].get<double>());
    return out;
  }

  FakeAdSdk* sdk = nullptr;
  RecordingUrlOpener* opener = nullptr;
  TestKit kit;
};

// --- a show, event by event -------------------------------------------------------------

struct SequenceCase {
  const char* name;
  // Whether the SDK has a video ready before the first step; the step "ready" can turn it on
  // later.
  bool ready;
  // showA showB displayed reward hidden failed ready ownerGone; frozen (scale 0 from a
  // panel's hold), loadFailed (then the retry's wait on real time and a load that fills)
  std::vector<std::string> steps;
  std::vector<std::string> callbacks;  // "<caller><got> @<scale when it ran>"
  float scaleAfter;
  // Expected stored count of videos that came on screen. A video closed early counts, while a
  // failed display or a hidden event without a displayed one does not.
  int rewardedsNb;
};

class AdSequenceTest : public AdsManagerTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(AdSequenceTest, CallersHearOnceAndTheScaleComesBack) {
  const SequenceCase& c = GetParam();
  AdsManager& ads = ReadyAds();
  // Replaces the readiness that ReadyAds has just set, for the cases that begin without a video.
  sdk->ready = c.ready;
  // A scale other than 1 tells a true restore from a plain reset to normal speed.
  TimeScaleSeam::Set(time(), 2.0f);  // the speed-up's multiplier
  Entity& ownerEntity = world().CreateEntity("Offer");
  // The kind of component does not matter here. It only gives caller A an owner that the step
  // "ownerGone" can destroy.
  Component& owner = ownerEntity.AddComponent<Text>();
  std::vector<std::string> heard;
  auto caller = [&](const char* who) {
    // The label is captured by value because the parameter is gone once caller returns, while the
    // callback runs later.
    return [&, who](bool got) {
      std::ostringstream s;
      // The bool prints as 0 or 1, so "A1 @2" means that A was told yes while the scale was 2.
      // Noting the scale inside the callback proves that the freeze had ended before the caller
      // ran.
      s << who << got << " @" << time().timeScale;
      heard.push_back(s.str());
    };
  };
  const AdInfo info = FakeAdSdk::Impression(0.01);
  for (const std::string& step : c.steps) {
    // A passes an owner and B does not, so both overloads of ShowRewarded are used.
    if (step == "showA") ads.ShowRewarded(&owner, caller("A"));
    else if (step == "showB") ads.ShowRewarded(caller("B"));
    else if (step == "displayed") sdk->onRewardedDisplayed.Raise("unit", info);
    else if (step == "reward") sdk->onRewardedReceivedReward.Raise("unit", AdReward{"coin", 1}, info);
    else if (step == "hidden") sdk->onRewardedHidden.Raise("unit", info);
    else if (step == "failed") sdk->onRewardedDisplayFailed.Raise("unit", AdError{-4205, "no"}, info);
    else if (step == "ready") sdk->ready = true;
    else if (step == "frozen") engine_->freeze().Take(TimeFreeze::kWinPanel);
    else if (step == "loadFailed") {
      const size_t loads = sdk->loads.size();
      sdk->onRewardedLoadFailed.Raise("unit", AdError{204, "No fill"});
      // Frames are counted at 60 a second, and the extra one carries the clock past the moment of
      // the retry.
      Frames(int(AdsManager::kLoadRetrySeconds * 60) + 1);
      EXPECT_EQ(sdk->loads.size(), loads + 1) << "retried although the game is frozen";
      sdk->ready = true;
    }
    else if (step == "ownerGone") {
      world().Destroy(ownerEntity);
      // A frame passes so that the destruction is complete before the video is hidden.
      Frames(1);
    }
    else FAIL() << "unknown step " << step;
    // These checks run at the step itself, because by the end of most sequences the freeze has
    // been lifted again.
    if (step == "displayed") {
      EXPECT_EQ(time().timeScale, 0.0f) << "frozen while the video is up";
      EXPECT_TRUE(engine_->freeze().Holds(TimeFreeze::kRewardedVideo));
      EXPECT_FALSE(engine_->freeze().Request(3.0f)) << "no writer unfreezes a video";
    }
  }
  // Order and number both matter: a callback run twice or out of turn fails as surely as a missing
  // one.
  EXPECT_EQ(heard, c.callbacks);
  EXPECT_FLOAT_EQ(time().timeScale, c.scaleAfter);
  EXPECT_EQ(store().GetInt("REWARDEDS_NB1"), c.rewardedsNb);
  EXPECT_FALSE(ads.rewardedVisible());
  EXPECT_FALSE(engine_->freeze().Holds(TimeFreeze::kRewardedVideo));
}

// Each case gives its name, the readiness at the start, the steps, the callbacks expected, the
// final scale and the count. In SecondShowWhileVisible, B is refused while A's video holds the
// scale at 0, giving "B0 @0". The reward and the hidden event then give "A1 @2", and the count is
// 1 because only A's video was displayed.
INSTANTIATE_TEST_SUITE_P(
    Shows, AdSequenceTest,
    ::testing::Values(
        SequenceCase{"Watched", true, {"showA", "displayed", "reward", "hidden"}, {"A1 @2"}, 2.0f, 1},
        SequenceCase{"ClosedEarly", true, {"showA", "displayed", "hidden"}, {"A0 @2"}, 2.0f, 1},
        SequenceCase{"NoFill", false, {"showA"}, {"A0 @2"}, 2.0f, 0},
        // The video never came up: nobody is told, and a stray hidden runs nothing.
        SequenceCase{"DisplayFailureThenHidden", true, {"showA", "failed", "hidden"}, {}, 2.0f, 0},
        SequenceCase{"DuplicateHidden", true, {"showA", "displayed", "reward", "hidden", "hidden"}, {"A1 @2"}, 2.0f, 1},
        SequenceCase{"LateRewardThenTheNextShow",
                     true,
                     {"showA", "displayed", "hidden", "reward", "ready", "showB", "displayed", "hidden"},
                     {"A0 @2", "B0 @2"},
                     2.0f,
                     2},
        // A reward counts only for the video on screen: one reported before it appeared does not.
        SequenceCase{"RewardBeforeDisplayed", true, {"showA", "reward", "displayed", "hidden"}, {"A0 @2"}, 2.0f, 1},
        // The second caller is told no at once; the first keeps its callback.
        SequenceCase{"SecondShowWhileVisible",
                     true,
                     {"showA", "displayed", "showB", "reward", "hidden"},
                     {"B0 @0", "A1 @2"},
                     2.0f,
                     1},
        // Hidden without displayed: the scale was never saved, so it is not "restored" to 0.
        SequenceCase{"HiddenWithoutDisplayed", true, {"showA", "hidden"}, {"A0 @2"}, 2.0f, 0},
        SequenceCase{"DisplayedTwiceSavesTheScaleOnce",
                     true,
                     {"showA", "displayed", "displayed", "reward", "hidden"},
                     {"A1 @2"},
                     2.0f,
                     1},
        SequenceCase{"AFailedLoadAtScaleZero",
                     false,
                     {"frozen", "loadFailed", "showA", "displayed", "reward", "hidden"},
                     {"A1 @0"},
                     0.0f,
                     1},
        SequenceCase{"TheCallersComponentIsGone", true, {"showA", "displayed", "reward", "ownerGone", "hidden"}, {}, 2.0f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, TheCallbackMayShowTheNextVideo) {
  AdsManager& ads = ReadyAds();
  const AdInfo info = FakeAdSdk::Impression(0.01);
  std::vector<bool> second;
  ads.ShowRewarded([&](bool) {
    // The first show used up the ready flag, so it is set again before the nested show can be
    // accepted.
    sdk->ready = true;
    EXPECT_TRUE(ads.ShowRewarded([&](bool got) { second.push_back(got); }));
  });
  sdk->onRewardedDisplayed.Raise("unit", info);
  // Hiding the first video runs the first callback, which asks for the second video from inside
  // this event.
  sdk->onRewardedHidden.Raise("unit", info);
  EXPECT_TRUE(second.empty());  // the first callback was cleared before it ran
  sdk->onRewardedDisplayed.Raise("unit", info);
  sdk->onRewardedReceivedReward.Raise("unit", AdReward{}, info);
  // Only now is the second video over, and its caller hears of the reward given between its own
  // displayed and hidden events.
  sdk->onRewardedHidden.Raise("unit", info);
  EXPECT_EQ(second, std::vector<bool>{true});
  EXPECT_EQ(sdk->shows.size(), 2u);
}

TEST_F(AdsManagerTest, AVideoOverTheWinPanelLeavesTheGameFrozen) {
  AdsManager& ads = ReadyAds();
  // The panel's hold is taken before the video starts, so two holds overlap while the video is up.
  engine_->freeze().Take(TimeFreeze::kWinPanel);
  bool got = false;
  ads.ShowRewarded([&](bool g) { got = g; });
  const AdInfo info = FakeAdSdk::Impression(0.01);
  sdk->onRewardedDisplayed.Raise("unit", info);
  sdk->onRewardedReceivedReward.Raise("unit", AdReward{}, info);
  sdk->onRewardedHidden.Raise("unit", info);
  EXPECT_TRUE(got);
  // Hiding the video gives up only the video's own hold. The panel still has its hold, so the
  // scale must stay at 0 even though the caller was rewarded.
  EXPECT_EQ(time().timeScale, 0.0f);
  EXPECT_TRUE(engine_->freeze().Holds(TimeFreeze::kWinPanel));
  EXPECT_FALSE(engine_->freeze().Holds(TimeFreeze::kRewardedVideo));
}

// --- start-up and loading ---------------------------------------------------------------

TEST_F(AdsManagerTest, FailedLoadsRetryOnRealTimeWithACappedBackoff) {
  AdsManager& ads = ReadyAds();
  ASSERT_EQ(sdk->loads.size(), 1u);  // the first load, at start-up
  TimeScaleSeam::Set(time(), 0.0f);  // the game is frozen: scaled waits would never end
  // The wait doubles from 2 up to 32 seconds. The next doubling would give 64, which the cap turns
  // into 60, and the second 60 shows that it stays there.
  const std::vector<double> waits{2, 4, 8, 16, 32, 60, 60};
  for (double wait : waits) {
    const size_t before = sdk->loads.size();
    const double failedAt = time().realtimeSinceStartup;
    sdk->onRewardedLoadFailed.Raise("unit", AdError{204, "No fill"});
    // The second failure arrives while a retry is pending. It must neither lengthen the wait nor
    // add a load, so the first wait stays 2 and not 4.
    sdk->onRewardedLoadFailed.Raise("unit", AdError{204, "No fill"});  // one retry pending at once
    ASSERT_TRUE(ads.loadRetryAt());
    EXPECT_NEAR(*ads.loadRetryAt() - failedAt, wait, 1e-9);
    // For a wait of 2 seconds this runs 121 frames, just past the retry. The load count may then
    // have grown by one only.
    Frames(int(std::ceil(wait * 60)) + 1);
    EXPECT_EQ(sdk->loads.size(), before + 1) << "after " << wait << " s";
  }
  sdk->onRewardedLoaded.Raise("unit", AdInfo{});
  sdk->onRewardedLoadFailed.Raise("unit", AdError{204, "No fill"});
  EXPECT_NEAR(*ads.loadRetryAt() - time().realtimeSinceStartup, 2.0, 1e-9);  // a load resets the backoff
}

TEST_F(AdsManagerTest, WithoutAnAdUnitNothingStartsButAttributionDoes) {
  AdsManager& ads = MakeAds("");
  EXPECT_EQ(LinesWith("[Kitwell][CONFIG][Ads] not init"), 1u);
  EXPECT_EQ(sdk->initializeCalls, 0);
  EXPECT_TRUE(kit.mmp->initialized());
  EXPECT_TRUE(attributionSdk->started);
  // The result starts as true, so the false checked below can only have come from the callback.
  bool called = false, got = true;
  EXPECT_FALSE(ads.ShowRewarded([&](bool g) { called = true, got = g; }));
  EXPECT_TRUE(called);
  EXPECT_FALSE(got);
  EXPECT_TRUE(sdk->loads.empty());
}

TEST_F(AdsManagerTest, AnSdkThatNeverComesUpStillLetsAttributionStart) {
  AdsManager& ads = MakeAds();
  EXPECT_EQ(sdk->initializeCalls, 1);
  EXPECT_FALSE(sdk->userId.empty());
  EXPECT_FALSE(ads.ShowRewarded([](bool) {}));  // before the SDK is up: no video
  // MakeAds has already run one frame, so this stops just short of the time limit, and the three
  // frames below go past it. Together they pin the start of attribution to the limit.
  Frames(int(AdsManager::kMmpWaitSeconds * 60) - 2);
  EXPECT_FALSE(kit.mmp->initialized());
  Frames(3);
  EXPECT_TRUE(kit.mmp->initialized());
  // An SDK that answers after the time limit must still enable rewarded ads and make its first
  // load.
  sdk->FinishInit();  // late: the adapters started once only
  EXPECT_TRUE(ads.isEnableRewarded());
  EXPECT_EQ(sdk->loads, std::vector<std::string>{"unit"});
}

TEST_F(AdsManagerTest, TheSdkComingUpStartsAttributionAndTheFirstLoad) {
  MakeAds();
  // Without this check the one after FinishInit could pass even if attribution had not waited for
  // the SDK.
  EXPECT_FALSE(kit.mmp->initialized());
  sdk->FinishInit();
  EXPECT_TRUE(kit.mmp->initialized());
  EXPECT_EQ(sdk->loads, std::vector<std::string>{"unit"});
}

TEST_F(AdsManagerTest, ClicksAndShowsAreCountedInTheSession) {
  AdsManager& ads = ReadyAds();
  ads.ShowRewarded([](bool) {});
  const AdInfo info = FakeAdSdk::Impression(0.01);
  sdk->onRewardedDisplayed.Raise("unit", info);
  sdk->onRewardedClicked.Raise("unit", info);
  sdk->onRewardedHidden.Raise("unit", info);
  // The counts come from the analytics manager's session record, not from the events sent to the
  // analytics SDK.
  const auto& events = kit.analytics->GetSession().events;
  EXPECT_EQ(events.at("rewarded_show"), 1);
  EXPECT_EQ(events.at("rewarded_click"), 1);
}

// --- revenue ----------------------------------------------------------------------------

struct RevenueCase {
  const char* name;
  std::vector<double> revenues;  // NaN-free list; a restart between the two halves when `restart`
  size_t restartAfter;           // revenues before the restart (size: no restart)
  std::vector<double> logged;
  double carried;  // left in the table for REWARDEDHouseAdsUS, -1 = no entry
};

class RevenueCarryTest : public AdsManagerTest, public ::testing::WithParamInterface<RevenueCase> {};

TEST_P(RevenueCarryTest, TinyRevenuesWaitUntilTheyAddUp) {
  const RevenueCase& c = GetParam();
  AdsManager* ads = &ReadyAds();
  for (size_t i = 0; i < c.revenues.size(); ++i) {
    // The restart comes before the revenue with this index. A value equal to the list's size is
    // never reached, so such a case runs without a restart.
    if (i == c.restartAfter) {
      // The relaunch keeps the data folder, so a carry can come back from the store. The doubles
      // and the manager belong to the old run and must both be made again.
      Relaunch();
      InstallAdSdk();
      ads = &ReadyAds();
    }
    sdk->onRewardedRevenuePaid.Raise("unit", FakeAdSdk::Impression(c.revenues[i]));
  }
  const std::vector<double> logged = LoggedImpressions();
  // Stops the test on a wrong count, so the loop below cannot index past the end of the shorter
  // list.
  ASSERT_EQ(logged.size(), c.logged.size());
  for (size_t i = 0; i < logged.size(); ++i) EXPECT_NEAR(logged[i], c.logged[i], 1e-15);
  const auto& table = ads->tooSmallRevenues();
  // The key strings together REWARDED, the network name and the country code, here HouseAds and US
  // from the double's defaults.
  auto it = table.find("REWARDEDHouseAdsUS");
  if (c.carried < 0) EXPECT_EQ(it, table.end());
  else {
    ASSERT_NE(it, table.end());
    EXPECT_DOUBLE_EQ(it->second, c.carried);
  }
  // The stored table must agree with the one in memory. An empty string would make parse throw, so
  // even a case that carries nothing has to leave valid JSON behind.
  const auto stored = nlohmann::json::parse(store().GetString("QUENROW_REVENUE1"));
  EXPECT_EQ(stored.contains("REWARDEDHouseAdsUS"), c.carried >= 0);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Revenues below 0.0001 are held until their sum reaches it. In the first case 0.00004 is carried,
// 0.00007 brings it to 0.00011, the sum is logged as one impression and the entry goes. In the
// restart case two halves of 0.00005 meet the threshold exactly. In the case with bad values only
// 0.00004 enters the table, and it stays there unlogged.
INSTANTIATE_TEST_SUITE_P(Impressions, RevenueCarryTest,
                         ::testing::Values(RevenueCase{"TwoTinyOnesAddUp", {0.00004, 0.00007}, 2, {0.00011}, -1},
                                           RevenueCase{"TheThresholdItselfLogsAtOnce", {0.0001}, 1, {0.0001}, -1},
                                           RevenueCase{"TheCarrySurvivesARestart", {0.00005, 0.00005}, 1, {0.0001}, -1},
                                           RevenueCase{"NegativeAndNonFiniteAreIgnored",
                                                       {-0.001, kNaN, kInf, 0.00004},
                                                       4,
                                                       {},
                                                       0.00004},
                                           RevenueCase{"ARealImpressionLeavesNoCarry", {0.0125}, 1, {0.0125}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, TheImpressionEventCarriesItsSixParametersInOrder) {
  ReadyAds();
  sdk->onRewardedRevenuePaid.Raise("unit", FakeAdSdk::Impression(0.0125, "NetA"));
  ASSERT_EQ(analyticsSdk->params.size(), 1u);
  // The ordered JSON type keeps insertion order, so the comparison of names below also checks the
  // order of the parameters.
  const nlohmann::ordered_json& p = analyticsSdk->params[0];
  std::vector<std::string> names;
  for (const auto& [k, v] : p.items()) names.push_back(k);
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
  EXPECT_EQ(p["ad_platform"], AdsManager::AD_PLATFORM);
  EXPECT_EQ(p["ad_source"], "NetA");
  EXPECT_EQ(p["ad_unit_name"], "unit");
  EXPECT_EQ(p["ad_format"], "REWARDED");
  EXPECT_EQ(p["currency"], "USD");
  // The same impression is kept in the session record, country from the SDK's configuration.
  const auto& ads = kit.analytics->GetSession().ads_rewarded;
  ASSERT_EQ(ads.size(), 1u);
  // The session record is compared at float precision, unlike the values of the logged events,
  // which are read as double.
  EXPECT_FLOAT_EQ(ads[0].revenue, 0.0125f);
  EXPECT_EQ(ads[0].country_code, "US");
  EXPECT_EQ(ads[0].network_name, "NetA");
}

TEST_F(AdsManagerTest, AStoredCarryThatIsNotJsonReadsAsEmpty) {
  // Written before the manager exists, so that the manager finds the broken text when it starts.
  store().SetString("QUENROW_REVENUE1", "{not json");
  AdsManager& ads = ReadyAds();
  EXPECT_TRUE(ads.tooSmallRevenues().empty());
  EXPECT_EQ(LinesWith("QUENROW_REVENUE1 is not JSON"), 1u);
  sdk->onRewardedRevenuePaid.Raise("unit", FakeAdSdk::Impression(0.00004));
  // The next carry replaces the broken text with a valid table, in which 0.00004 is written as
  // 4e-05.
  EXPECT_EQ(store().GetString("QUENROW_REVENUE1"), R"({"REWARDEDHouseAdsUS":4e-05})");
}

// --- privacy ----------------------------------------------------------------------------

struct PrivacyCase {
  const char* name;
  ConsentGeography geography;
  const char* url;
  int consentForms;
  std::vector<std::string> opened;
};

class PrivacyActionTest : public AdsManagerTest, public ::testing::WithParamInterface<PrivacyCase> {
 protected:
  // The address is a static member shared by the whole test program, so a changed value would leak
  // into later tests if it were not put back.
  void TearDown() override {
    AdsManager::DATA_PRIVACY_URL = saved_;
    AdsManagerTest::TearDown();
  }
  // Filled when the fixture is constructed, before the test body changes the address.
  std::string saved_ = AdsManager::DATA_PRIVACY_URL;
};

TEST_P(PrivacyActionTest, OpensTheFormOrOneSafeAddress) {
  const PrivacyCase& c = GetParam();
  AdsManager& ads = MakeAds();
  // The country is FR in every case, so only the geography can decide between the consent form and
  // the page.
  sdk->FinishInit("FR", c.geography);
  AdsManager::DATA_PRIVACY_URL = c.url;
  ads.DisplayGDPR();
  EXPECT_EQ(sdk->consentForms, c.consentForms);
  EXPECT_EQ(opener->opened, c.opened);
}

// Outside the GDPR geography, http and https addresses reach the opener unchanged, query string
// included. An empty address, another scheme or an address containing a space opens nothing, and
// none of these falls back to the consent form.
INSTANTIATE_TEST_SUITE_P(
    Players, PrivacyActionTest,
    ::testing::Values(
        PrivacyCase{"GdprGetsTheConsentForm", ConsentGeography::Gdpr, "https://p.example/privacy", 1, {}},
        PrivacyCase{"OthersGetThePage", ConsentGeography::Unlisted, "https://p.example/privacy", 0, {"https://p.example/privacy"}},
        PrivacyCase{"UnknownGeographyGetsThePage", ConsentGeography::Unknown, "http://p.example/p?a=1&b=2", 0,
                    {"http://p.example/p?a=1&b=2"}},
        PrivacyCase{"AnEmptyAddressOpensNothing", ConsentGeography::Unlisted, "", 0, {}},
        PrivacyCase{"AnotherSchemeOpensNothing", ConsentGeography::Unlisted, "file:///etc/passwd", 0, {}},
        PrivacyCase{"ASecondWordOpensNothing", ConsentGeography::Unlisted, "https://p.example/ --new-window", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mf::test

namespace mf::test {
namespace {

// The same service over the house-ad simulator in each of its scripted modes.
struct ModeCase {
  AdScriptMode mode;
  // An empty list means that the caller is told nothing at all.
  std::vector<bool> callbacks;
  int rewardedsNb;
};

// Built on KitTest and not on AdsManagerTest, so the hand-driven SDK double is not installed and
// the simulator can be found.
class HouseAdModesTest : public KitTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(HouseAdModesTest, EachModeTellsTheCallerOnceAndGivesTheScaleBack) {
  const ModeCase& c = GetParam();
  HouseAdSimulator* sim = HouseAdSimulator::Find();
  ASSERT_NE(sim, nullptr);
  TestKit kit = MakeFullKit([](VelmConfig& cfg) { cfg.DesktopRewarded = "unit"; });
  AdsManager& ads = kit.root->entity().AddComponent<AdsManager>();
  Frames(60);  // started and loaded, on real time
  ASSERT_TRUE(ads.IsRewardedAdReady());
  // The mode is set once a video is ready, so the first load succeeds in every case and the mode
  // bears only on what follows.
  sim->SetScriptedMode(c.mode);
  TimeScaleSeam::Set(time(), 1.5f);
  std::vector<bool> heard;
  ads.ShowRewarded([&](bool got) { heard.push_back(got); });
  // The test raises no events here; these frames give the simulator time to play the show out.
  Frames(10);
  EXPECT_EQ(heard, c.callbacks);
  EXPECT_FLOAT_EQ(time().timeScale, 1.5f);
  EXPECT_EQ(store().GetInt("REWARDEDS_NB1"), c.rewardedsNb);
  EXPECT_FALSE(ads.rewardedVisible());
  EXPECT_TRUE(kit.mmp->initialized());
}

// Watch and Close both put a video on screen and count 1. NoFill answers false with a count of 0,
// and Fail leaves the caller without an answer, as the display failure in the event sequences
// does.
INSTANTIATE_TEST_SUITE_P(Simulator, HouseAdModesTest,
                         ::testing::Values(ModeCase{AdScriptMode::Watch, {true}, 1}, ModeCase{AdScriptMode::Close, {false}, 1},
                                           ModeCase{AdScriptMode::NoFill, {false}, 0}, ModeCase{AdScriptMode::Fail, {}, 0}),
                         [](const auto& info) { return std::string(HouseAdSimulator::ScriptModeName(info.param.mode)); });

}  // namespace
}  // namespace mf::test
