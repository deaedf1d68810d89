// The analytics session: custom events, games, milestones and the frame-rate figures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "kit/SessionUploader.h"
#include "platform/ads/AdRecords.h"
#include "tests/kit/KitFixture.h"

namespace mf::test {
namespace {

using AnalyticsManagerTest = KitTest;
using Names = std::vector<std::string>;

// Kept exactly as the kit logs it, with the two spaces after ID. Tidying the text here would make
// the error counts below come out as 0.
constexpr const char* kOutOfBounds =
    "[Analytics Manager] The custom event ID  you are trying to send is out of bounds. Please have it between 0 "
    "and 63 included";

// The bounds are inclusive. 0 and 63 are counted, while -1 and 64 add no counter and log one error
// each.
TEST_F(AnalyticsManagerTest, CustomEventKeysOutsideTheBoundsAreRefused) {
  // Each row lists the keys sent in order, the whole counter map expected afterwards and how many
  // refusals must be in the log.
  struct Case {
    std::vector<int> keys;
    std::map<std::string, int> counters;
    size_t errors;
  };
  const Case cases[] = {
      {{64}, {}, 1},
      {{-1}, {}, 1},
      {{6, 6}, {{"custom_event_6", 2}}, 0},
      {{0, 63}, {{"custom_event_0", 1}, {"custom_event_63", 1}}, 0},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh session and a fresh log. The first two rows both expect one error, so
    // a log carried over would show 2 in the second.
    Relaunch();
    TestKit k = MakeFullKit();
    Frames(1);
    for (int key : c.keys) k.root->AddCustomEvent(key, 1);
    // Comparing the whole map also shows that a refused key leaves no zero entry behind. Sending 6
    // twice adds up to one entry with the value 2.
    EXPECT_EQ(k.analytics->GetSession().events, c.counters);
    EXPECT_EQ(log().Count(kOutOfBounds), c.errors);
  }
}

// The JSON library prints doubles, and 0.1f simply widened to double would come out as
// 0.10000000149011612. The records must instead show the shortest text that still identifies the
// float, here 0.1.
TEST(AnalyticsRecordsTest, FloatsGoOutAsTheirShortestText) {
  // The rows cover the edges: 2^24, after which a float can no longer hold every whole number, the
  // largest finite float, a small value with an exponent, a negative and zero. Whole numbers keep
  // their ".0", so they still read as floating point.
  const std::pair<float, const char*> rows[] = {
      {0.0125f, "0.0125"}, {0.1f, "0.1"}, {16777216.0f, "16777216.0"}, {1e-7f, "1e-07"},
      {3.4028235e38f, "3.4028235e+38"}, {-2.5f, "-2.5"}, {0.0f, "0.0"},
  };
  for (const auto& [value, text] : rows) {
    AdData ad;
    ad.revenue = value;
    EXPECT_EQ(ToJson(ad)["revenue"].dump(), text) << value;
    GameData g;
    g.score = value;
    EXPECT_EQ(ToJson(g)["score"].dump(), text) << value;
  }
  // JSON has no form for NaN, so the field becomes null and the record stays parseable.
  AdData nan;
  nan.revenue = std::nanf("");
  EXPECT_EQ(ToJson(nan)["revenue"].dump(), "null");
}

TEST_F(AnalyticsManagerTest, EventsBeforeTheFirstFrameAreKept) {
  TestKit k = MakeFullKit();
  // Both calls come before any frame has run, so the manager has to accept events ahead of its own
  // start.
  k.root->AddCustomEvent(2, 1);
  AdInfo ad;
  ad.revenue = 0.002;
  k.analytics->AddRewardedImpression(ad, "FR");
  Frames(1);
  // The counts below only mean something once the start has run, because a start that replaced the
  // session would lose what was added before it.
  ASSERT_TRUE(k.analytics->onStart());
  EXPECT_EQ(k.analytics->GetSession().events.at("custom_event_2"), 1);
  EXPECT_EQ(k.analytics->GetSession().ads_rewarded.size(), 1u);
}

TEST_F(AnalyticsManagerTest, APaidImpressionBecomesOneAdRecord) {
  TestKit k = MakeFullKit();
  Frames(1);
  AdInfo ad;
  ad.adUnitId = "rewarded-unit";
  ad.adFormat = "REWARDED";
  ad.networkName = "HouseAds";
  ad.networkPlacement = "house-7";
  ad.placement = "";
  ad.creativeId = "creative-3";
  // This double has more digits than a float can hold. The record keeps a float, so the check
  // below compares with the value narrowed in the same way.
  ad.revenue = 0.0123456789;
  // The show and the paid impression are separate calls. The show raises the rewarded_show
  // counter, and the impression adds the ad record.
  k.analytics->RewardedShow();
  k.analytics->AddRewardedImpression(ad, "DE");
  const SessionData& s = k.analytics->GetSession();
  ASSERT_EQ(s.ads_rewarded.size(), 1u);
  const auto j = ToJson(s.ads_rewarded[0]);
  EXPECT_EQ(j["revenue"].get<float>(), float(0.0123456789));
  EXPECT_EQ(j["country_code"], "DE");
  // No currency was given and the field is null, while the placement, given as an empty text,
  // stays an empty text. The two cases must not be merged.
  EXPECT_TRUE(j["currency"].is_null());
  EXPECT_EQ(j["network_name"], "HouseAds");
  EXPECT_EQ(j["ad_unit_id"], "rewarded-unit");
  EXPECT_EQ(j["network_placement"], "house-7");
  EXPECT_EQ(j["placement"], "");
  EXPECT_EQ(j["creative_id"], "creative-3");
  EXPECT_EQ(s.events.at("rewarded_show"), 1);
}

// A network's text that is not UTF-8 must not throw when the record is written at pause.
TEST_F(AnalyticsManagerTest, TextsThatAreNotUtf8AreReplacedInTheUpload) {
  TestKit k = MakeFullKit();
  Frames(1);
  AdInfo ad;
  // The bytes FF and FE cannot occur in valid UTF-8. By default the JSON library throws when it
  // writes such a text.
  ad.networkName = "House\xff\xfe";
  k.analytics->AddRewardedImpression(ad, "FR");
  std::string text;
  ASSERT_NO_THROW(text = k.analytics->UploadText());
  // Parsing without exceptions gives a discarded value for bad input, so a failure can print the
  // text itself.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << text;
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. The readable part of the name
  // before it is kept.
  EXPECT_NE(text.find("House\xef\xbf\xbd"), std::string::npos) << text;
}

// The rows run on one kit without a relaunch, because the second win of level 3 must meet the mark
// left by the first. Level 4 shows that a level without a milestone sends only the general finish
// event.
TEST_F(AnalyticsManagerTest, WonLevelsReachTheirMilestoneOnce) {
  TestKit k = MakeFullKit();
  Frames(1);
  // The attribution services must be started before the first win. Otherwise the milestone would
  // be held back and the first row would find no event.
  k.mmp->Init();
  struct Case {
    int level;
    Names attribution, analytics;
  };
  const Case cases[] = {
      {3, {"3_level_reached"}, {"velm_3_level_reached", "velm_level_finished"}},
      {3, {}, {"velm_level_finished"}},
      {4, {}, {"velm_level_finished"}},
  };
  for (const Case& c : cases) {
    // Both lists are emptied before each game so that each row compares only its own events, in
    // full and in order.
    attributionSdk->events.clear();
    analyticsSdk->events.clear();
    k.root->OnGameStarted(c.level);
    k.root->OnGameFinished(true, 0.0f);
    EXPECT_EQ(attributionSdk->events, c.attribution) << "level " << c.level;
    EXPECT_EQ(analyticsSdk->events, c.analytics) << "level " << c.level;
  }
  // The sent mark is in the store under the event name, between the prefix and a closing 1.
  EXPECT_EQ(store().GetInt("MMP_EVENT_3_level_reached1"), 1);
}

TEST_F(AnalyticsManagerTest, RewardedVideosReachTheirMilestones) {
  TestKit k = MakeFullKit();
  Frames(1);
  k.mmp->Init();
  Names perVideo;
  for (int video = 1; video <= 8; ++video) {
    attributionSdk->events.clear();
    // Counting the video is what triggers the milestone; no ad has to be shown for it.
    k.data->IncrementRewardedsNb();
    // A dash stands for a video without an event, so the position in the list gives the video
    // number: the second entry is video 2.
    perVideo.push_back(attributionSdk->events.empty() ? "-" : attributionSdk->events.front());
  }
  EXPECT_EQ(perVideo, (Names{"-", "2_rewardeds_watched", "-", "-", "5_rewardeds_watched", "-",
                             "7_rewardeds_watched", "-"}));
  // The stored count goes on past the last milestone in the list, to 8 after eight videos.
  EXPECT_EQ(store().GetInt("REWARDEDS_NB1"), 8);
}

TEST_F(AnalyticsManagerTest, MilestonesWaitForTheAttributionServices) {
  TestKit k = MakeFullKit();
  Frames(1);
  // Level 3 is won twice while the services are not started. The milestone has to wait without
  // being marked as sent, and the second win must not queue it again.
  k.root->OnGameStarted(3);
  k.root->OnGameFinished(true, 0.0f);
  k.root->OnGameStarted(3);
  k.root->OnGameFinished(true, 0.0f);
  EXPECT_TRUE(attributionSdk->events.empty());
  EXPECT_FALSE(VelmDataManager::IsMmpEventSent("3_level_reached"));  // not taken yet
  k.mmp->Init();
  EXPECT_EQ(attributionSdk->events, Names{"3_level_reached"});  // once, though won twice
  EXPECT_TRUE(VelmDataManager::IsMmpEventSent("3_level_reached"));
  // Counted by name because the analytics list also holds other events, such as the finish of each
  // level.
  EXPECT_EQ(std::count(analyticsSdk->events.begin(), analyticsSdk->events.end(), "velm_3_level_reached"), 1);
}

TEST_F(AnalyticsManagerTest, ADoubleFinishCountsOneWin) {
  TestKit k = MakeFullKit();
  Frames(1);
  k.root->OnGameStarted(2);
  Frames(30);
  k.root->OnGameFinished(true, 0.0f);
  // The first finish already closed the game, so this one finds none running and must change
  // neither the win count nor the games list.
  k.root->OnGameFinished(true, 0.0f);
  const SessionData& s = k.analytics->GetSession();
  EXPECT_EQ(s.nb_win, 1);
  // A finished game leaves nb_start again: it is 0 here after the win, but 1 in the session-end
  // test, where the game is still running.
  EXPECT_EQ(s.nb_start, 0);
  ASSERT_EQ(s.games.size(), 1u);
  EXPECT_EQ(s.games[0].status, "WIN");
  EXPECT_EQ(s.games[0].playtime, 500);  // 30 frames of 1/60 s
}

TEST_F(AnalyticsManagerTest, TheTwentiethLaunchIsAMilestone) {
  // The launches on either side of 20 show that the milestone belongs to that one launch and is
  // neither early nor repeated.
  for (int launch : {19, 20, 21}) {
    Relaunch();
    // Only the first round sets the counter. 18 stored becomes 19 at this launch, and the next two
    // rounds count on from the store, which therefore has to survive the relaunch.
    if (launch == 19) store().SetInt("VELM_PLAYER_LAUNCH_COUNT1", 18);
    TestKit k = MakeFullKit();
    Frames(2);
    EXPECT_EQ(VelmDataManager::LaunchCount(), launch);
    EXPECT_TRUE(attributionSdk->events.empty());  // the services are not started yet
    k.mmp->Init();
    EXPECT_EQ(attributionSdk->events, launch == 20 ? Names{"20_game_launch"} : Names{}) << "launch " << launch;
  }
}

// Reads the one record the session end wrote to the outbox.
nlohmann::json OnlyOutboxRecord(const std::filesystem::path& outbox) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(outbox)) files.push_back(e.path());
  // An ASSERT cannot be used in a function that returns a value. The check only records the
  // failure, so the empty case returns by itself before front() is called.
  EXPECT_EQ(files.size(), 1u);
  if (files.empty()) return {};
  std::ifstream in(files.front());
  return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST_F(AnalyticsManagerTest, SessionEndFillsTheFiguresAndKeepsTheRecord) {
  TestKit k = MakeFullKit();
  Frames(1);
  k.root->OnGameStarted(1);
  // With the frame above that makes 130 frames. The first 10 count as loading and the other 120
  // give the 2 s of time_no_ads. The game started after frame 1, so its playtime covers 129
  // frames: 129 / 60 = 2.15 s.
  Frames(9 + 120);  // the 10 loading frames, then 2 s
  k.analytics->EndSession();
  const nlohmann::json j = OnlyOutboxRecord(k.analytics->uploader()->outbox());
  const nlohmann::json& s = j["session"];
  EXPECT_EQ(j["game_key"], "mergefront");
  EXPECT_EQ(j["sdk_version"], "2.1.0");
  EXPECT_EQ(j["device_platform"], 0);
  // 36 characters is the length of a UUID written with its hyphens.
  EXPECT_EQ(s["key"].get<std::string>().size(), 36u);
  EXPECT_EQ(s["is_first"], true);
  EXPECT_EQ(s["nb_start"], 1);
  EXPECT_EQ(s["time_load"], 0);  // 10/60 s rounds to 0
  // The session times are in whole seconds, while the playtime of a game is in milliseconds.
  EXPECT_EQ(s["time_no_ads"], 2);
  EXPECT_EQ(s["fps"], 60);
  EXPECT_EQ(s["fps_no_ads"], 60);
  EXPECT_EQ(s["fps_ads"], 0);
  EXPECT_EQ(s["mmp"], "LOCAL");
  EXPECT_EQ(s["app_tracking_status"], "");
  EXPECT_TRUE(s["push_notif_status"].is_null());
  ASSERT_EQ(s["games"].size(), 1u);
  EXPECT_TRUE(s["games"][0]["status"].is_null());        // still running
  EXPECT_EQ(s["games"][0]["playtime"], 2150);            // measured so far: 129 frames
  EXPECT_FALSE(k.analytics->appData().session.has_value());  // ended
}

TEST_F(AnalyticsManagerTest, TheUploadedRecordTellsTheAttributionStartedSinceTheLastRead) {
  TestKit k = MakeFullKit();
  Frames(1);
  // This read matters: it makes the session hold an attribution state from before the start. If
  // the session end reused that state, the upload would still say false.
  ASSERT_FALSE(k.analytics->GetSession().attribution.is_null());
  EXPECT_EQ(k.analytics->GetSession().attribution["started"], false);
  k.mmp->Init();  // the adapters start with no read of the record after it
  k.analytics->EndSession();
  const nlohmann::json j = OnlyOutboxRecord(k.analytics->uploader()->outbox());
  EXPECT_EQ(j["session"]["attribution"]["started"], true);
}

TEST_F(AnalyticsManagerTest, TheResumeCorrectionTakesOffAtMostOneFrame) {
  TestKit k = MakeFullKit();
  Frames(20);
  // The starting figures for all later comparisons. They are kept as differences because the
  // frames before this point depend on the loading phase.
  const float time = k.analytics->fpsNoAdsTime();
  const int frames = k.analytics->fpsNoAdsNb();
  engine_->Resume();  // no recorded pause: nothing to correct
  Frames(1);
  EXPECT_EQ(k.analytics->fpsNoAdsNb(), frames + 1);
  // The frame figures outlive the pause. Although the session is new afterwards, they are still
  // compared with the values taken before it.
  engine_->Pause();
  engine_->Resume();
  EXPECT_TRUE(k.analytics->appData().session.has_value());  // a new session
  Frames(1);
  EXPECT_EQ(k.analytics->fpsNoAdsNb(), frames + 1);  // the frame after the resume is not counted
  // One full frame was counted before the pause, so at least 1/60 s must remain after the
  // correction. The frame after the resume may add at most another 1/60 s. The small margin covers
  // float rounding.
  EXPECT_GE(k.analytics->fpsNoAdsTime(), time + 1.0f / 60.0f);
  EXPECT_LE(k.analytics->fpsNoAdsTime(), time + 2.0f / 60.0f + 1e-6f);
  Frames(1);
  EXPECT_EQ(k.analytics->fpsNoAdsNb(), frames + 2);
}

// The comparison is on the written text, so it fixes the order of the fields as well as their
// values. A new or moved field has to be added here at the same place.
TEST(AnalyticsRecordsTest, OneFullSessionRecordInFieldOrder) {
  AppData a;
  a.device_key = "0b7c1f1e-2a44-4a4e-9c1c-5a0f5e2d9f10";
  a.device_model = "Desktop";
  a.device_os_version = "Debian GNU/Linux 12 6.1.0";
  a.device_memory_size = 16000;
  a.device_processor_count = 8;
  a.device_processor_frequency = 3000;
  a.device_processor_type = "x86_64";
  a.game_key = "mergefront";
  a.game_version = "1.4";
  a.game_ab_testing = "3-UpgradeTier";
  a.sdk_version = "2.1.0";
  // This reference points into the optional, so it must not be used after the reset at the end of
  // the test.
  SessionData& s = a.session.emplace();
  s.key = "11111111-2222-3333-4444-555555555555";
  s.is_first = true;
  s.nb_start = 1;
  s.nb_win = 1;
  s.playtime = 65000;
  s.fps = 60;
  s.app_tracking_status = "";
  s.bundleID = "com.mergefront.game";
  s.mmp = "";
  s.mediation = "HOUSEADS";
  s.installerName = "manual";
  s.events = {{"custom_event_6", 2}, {"rewarded_show", 1}};
  s.games.push_back({3, 0.0f, std::string("WIN"), 40000});
  // A game without a result has no status, which is written as null and not as an empty text.
  s.games.push_back({4, 0.0f, std::nullopt, 0});
  AdData ad;
  ad.revenue = 0.5f;
  ad.country_code = "FR";
  ad.network_name = "HouseAds";
  ad.ad_unit_id = "rewarded";
  ad.network_placement = "house-1";
  ad.placement = "";
  ad.creative_id = "c1";
  s.ads_rewarded.push_back(ad);
  // Fields not set above show their defaults: 0 for counts and times, false for flags and null for
  // optional values such as push_notif_status.
  EXPECT_EQ(ToJson(a).dump(),
            R"({"device_key":"0b7c1f1e-2a44-4a4e-9c1c-5a0f5e2d9f10","device_platform":0,"device_advertising_id":null,)"
            R"("device_model":"Desktop","device_os_version":"Debian GNU/Linux 12 6.1.0","device_memory_size":16000,)"
            R"("device_processor_count":8,"device_processor_frequency":3000,"device_processor_type":"x86_64",)"
            R"("game_key":"mergefront","game_version":"1.4","game_ab_testing":"3-UpgradeTier","sdk_version":"2.1.0",)"
            R"("session":{"key":"11111111-2222-3333-4444-555555555555","is_first":true,"is_consent_flow_shown":false,)"
            R"("consent_flow_status":0,"nb_start":1,"nb_win":1,"nb_lose":0,"playtime":65000,"time_load":0,)"
            R"("time_no_ads":0,"time_ads":0,"fps":60,"fps_no_ads":0,"fps_ads":0,"app_tracking_status":"",)"
            R"("push_notif_status":null,"attribution":null,"bundleID":"com.mergefront.game","mmp":"",)"
            R"("mediation":"HOUSEADS","installerName":"manual","events":{"custom_event_6":2,"rewarded_show":1},)"
            R"("games":[{"level":3,"score":0.0,"status":"WIN","playtime":40000},)"
            R"({"level":4,"score":0.0,"status":null,"playtime":0}],)"
            R"("ads_rewarded":[{"revenue":0.5,"country_code":"FR","currency":null,"network_name":"HouseAds",)"
            R"("ad_unit_id":"rewarded","network_placement":"house-1","placement":"","creative_id":"c1"}]}})");
  a.session.reset();
  EXPECT_TRUE(ToJson(a)["session"].is_null());
}

}  // namespace
}  // namespace mf::test
