/*
 * Builds one session record at a time and hands it to the uploader as JSON text. GetSession
 * creates the record on demand, so the recording calls work whether or not Start has run, and
 * EndSession completes, submits and discards it. Start fills the device facts and opens the first
 * session; a pause or quit ends the current one and a resume opens the next. Update collects frame
 * counts and times on the side, which EndSession turns into rates. The game in progress is held as
 * an index into the session's list and is lost with it.
 */
#include "kit/AnalyticsManager.h"

#include <cmath>

#include "kit/ABTestingManager.h"
#include "kit/MmpManager.h"
#include "kit/AdsManager.h"
#include "kit/SessionUploader.h"
#include "kit/VelmConfig.h"
#include "kit/VelmDataManager.h"
#include "kit/VelmManager.h"
#include "platform/ads/AdRecords.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/log/Log.h"
#include "platform/numbers/Numbers.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/HttpClient.h"

namespace mf {
namespace {

// Milliseconds of a span of game clock, the product in 32-bit float.
int ToMs(double seconds) { return Numbers::ToInt(float(seconds) * 1000.0f); }
// Nearest integer in double precision, halves to even, then the saturating conversion.
int RoundHalfEven(double x) { return Numbers::ToInt(std::nearbyint(x)); }
// Frames per second of a count over a time, divided in 32-bit float; 0 when either is 0.
int Rate(int frames, float seconds) {
  if (frames == 0 || seconds == 0) return 0;
  // 5 frames in 2 seconds give 2.5, which rounds to 2; 7 frames give 3.5, which rounds to 4.
  return RoundHalfEven(double(float(frames) / seconds));
}

VelmManager* Root() { return VelmManager::instance.get(); }
VelmConfig* Config() { return Root() ? Root()->velmConfig.get() : nullptr; }
AdsManager* Ads() { return Root() ? Root()->adsManager.get() : nullptr; }

}  // namespace

// Constructor and destructor are defined here because the header only declares SessionUploader,
// and unique_ptr needs the full type to delete it.
AnalyticsManager::AnalyticsManager() = default;
AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::Awake() { AnalyticsRecorder::Awake(); }

void AnalyticsManager::Start() {
  if (Root() && !KitRoot()) return;  // on a second root, which destroys itself
  Engine& e = Engine::Current();
  e.onPause.Add(this, &AnalyticsManager::OnPause);
  e.onQuit.Add(this, &AnalyticsManager::OnQuit);
  subscribed_ = true;
  SessionUploaderSettings s;
  if (VelmConfig* c = Config()) {
    s.serverUrl = c->serverUrl;
    s.logRequests = (c->activeLogs & 2) != 0;
  }
  uploader_ = std::make_unique<SessionUploader>(e.config().dataDir, e.Find<HttpClient>(), e.log(), s);
  uploader_->SendWaiting();  // what an earlier run could not deliver
  if (auto* d = e.Find<DeviceInfo>()) VelmDataManager::SetAdvertisingId(d->AdvertisingId());
  FillAppData();
  GetSession();
  // Set last: OnPause does nothing until the uploader and the first session exist.
  _onStart = true;
}

void AnalyticsManager::OnDestroy() {
  if (!subscribed_) return;
  Engine& e = Engine::Current();
  e.onPause.Remove(this, &AnalyticsManager::OnPause);
  e.onQuit.Remove(this, &AnalyticsManager::OnQuit);
}

double AnalyticsManager::GameClock() const { return Engine::Current().time().time; }

// Runs once, from Start. Without a DeviceInfo the device fields keep their defaults. Of these
// facts, EndSession later refreshes the advertising id alone.
void AnalyticsManager::FillAppData() {
  Engine& e = Engine::Current();
  DeviceInfo* d = e.Find<DeviceInfo>();
  AppData& a = _appData;
  a.device_platform = 0;  // the desktop is neither Android nor iOS
  if (d) {
    a.device_key = d->DeviceId();
    a.device_advertising_id = d->AdvertisingId();
    a.device_model = d->Model();
    a.device_os_version = d->OperatingSystem();
    a.device_memory_size = d->MemoryMb();
    a.device_processor_count = d->ProcessorCount();
    a.device_processor_frequency = d->ProcessorFrequencyMhz();
    a.device_processor_type = d->ProcessorType();
    a.game_version = d->AppVersion();
  }
  if (VelmConfig* c = Config()) a.game_key = c->gameVelmId;
  if (Root() && Root()->abTestingManager) a.game_ab_testing = Root()->abTestingManager->GetPlayerSample();
  a.sdk_version = VelmConfig::VERSION;
}

SessionData& AnalyticsManager::GetSession() {
  // The returned reference points into _appData and is good until EndSession resets the session;
  // do not keep it across a pause.
  if (!_appData.session) {
    SessionData& s = _appData.session.emplace();
    s.key = DeviceInfo::NewGuid();
    _sessionPlaytime = GameClock();
    if (auto* d = Engine::Current().Find<DeviceInfo>()) {
      s.bundleID = std::string(d->PackageId());
      s.installerName = d->InstallerName();
    }
    const bool attribution = Config() && Config()->useAttribution;
    s.mmp = attribution && Root() && Root()->mmpManager ? Root()->mmpManager->ServiceName() : "";
    s.mediation = Ads() ? Ads()->MediationName() : "";
  }
  SessionData& s = *_appData.session;
  RefreshAttribution(s);
  return s;
}

// The adapters may have started since the record was last read.
void AnalyticsManager::RefreshAttribution(SessionData& s) {
  s.attribution = Root() && Root()->mmpManager ? Root()->mmpManager->SessionRecord() : nullptr;
}

void AnalyticsManager::Update() {
  const float dt = Engine::Current().time().unscaledDeltaTime;
  if (_timeNb < TIME_LOAD_NB) {
    _timeLoad += dt;
    ++_timeNb;
    return;
  }
  // The first frame after a resume may span the pause: it counts as no frame, and at most
  // its own length is taken off.
  const bool resumed = resumeGap_.has_value();
  // After a 30 second pause, a frame of 30.02 seconds counts as about 0.02. If the frame clock did
  // not span the pause and dt is 0.02, the subtraction takes those 0.02 and counts 0.
  const float counted = resumed ? dt - float(std::min<double>(*resumeGap_, dt)) : dt;
  resumeGap_.reset();
  if (Ads() && Ads()->IsInterstitialOrRewardedVisible()) {
    _fpsAdsTime += counted;
    if (!resumed) ++_fpsAdsNb;
  } else {
    _fpsNoAdsTime += counted;
    if (!resumed) ++_fpsNoAdsNb;
  }
}

void AnalyticsManager::OnPause(bool paused) {
  if (!_onStart) return;
  if (paused) {
    EndSession();
    pauseTime = std::chrono::system_clock::now();
    return;
  }
  GetSession();
  if (!pauseTime) return;  // no recorded pause: nothing to correct
  resumeGap_ = std::chrono::duration<double>(std::chrono::system_clock::now() - *pauseTime).count();
  pauseTime.reset();
}

void AnalyticsManager::OnQuit() {
  isQuitting = true;
  EndSession();
  if (uploader_) uploader_->WaitForPosts(kQuitWaitSeconds);
}

void AnalyticsManager::RecordGameStarted(int level) {
  SessionData& s = GetSession();
  // A game left unfinished gets its playtime here, before _gamePlaytime moves on to the new game;
  // its status is not set.
  if (_gameD && *_gameD < s.games.size()) s.games[*_gameD].playtime = ToMs(GameClock() - _gamePlaytime);
  GameData g;
  g.level = level;
  _gamePlaytime = GameClock();
  s.games.push_back(g);
  // An index rather than a pointer, because push_back may move the games in memory.
  _gameD = s.games.size() - 1;
  s.nb_start = Numbers::SaturatingAdd(s.nb_start, 1);
}

void AnalyticsManager::RecordGameFinished(bool levelComplete, float score, int level) {
  // EndSession clears _gameD, so a game that was running when the session ended changes no session
  // figures when it finishes; IncrementLevelPlayed below still runs.
  if (_gameD && _appData.session && *_gameD < _appData.session->games.size()) {
    SessionData& s = *_appData.session;
    GameData& g = s.games[*_gameD];
    g.score = score;
    g.playtime = ToMs(GameClock() - _gamePlaytime);
    // nb_start counts games started and not finished: after three starts and two finishes it is 1,
    // with nb_win and nb_lose adding up to 2.
    s.nb_start = Numbers::SaturatingSub(s.nb_start, 1);
    g.status = levelComplete ? "WIN" : "LOSE";
    int& count = levelComplete ? s.nb_win : s.nb_lose;
    count = Numbers::SaturatingAdd(count, 1);
    _gameD.reset();
  }
  if (Root() && Root()->dataManager) Root()->dataManager->IncrementLevelPlayed(level, levelComplete);
}

void AnalyticsManager::RecordLaunch(int launchCount) {
  if (launchCount != 20 || !Root() || !Root()->mmpManager) return;
  MmpManager* mmp = Root()->mmpManager.get();
  // Covers both orders: the handler sends the event when the services start later, and the check
  // below sends it at once when they already have.
  mmp->OnMmpsInit.Add([mmp] { mmp->SendEvent("20_game_launch"); });
  if (mmp->initialized()) mmp->SendEvent("20_game_launch");
}

void AnalyticsManager::AddCustomEvent(int key, int amount) {
  if (key < 0 || key > 63) {
    Engine::Current().log().Error(OUT_OF_BOUNDS);
    return;
  }
  AddEvent("custom_event_" + Numbers::IntText(key), amount);
}

void AnalyticsManager::AddEvent(const std::string& key, int amount) {
  auto& events = GetSession().events;
  auto it = events.find(key);
  if (it == events.end()) events.emplace(key, amount);
  else it->second = Numbers::SaturatingAdd(it->second, amount);
}

void AnalyticsManager::AddRewardedImpression(const AdInfo& impression, const std::string& countryCode) {
  AdData a;
  a.revenue = float(impression.revenue);
  a.country_code = countryCode;
  a.network_name = impression.networkName;
  a.ad_unit_id = impression.adUnitId;
  a.network_placement = impression.networkPlacement;
  a.placement = impression.placement;
  a.creative_id = impression.creativeId;
  GetSession().ads_rewarded.push_back(std::move(a));
}

// Texts from the ad network or the device may hold bytes that are not UTF-8: they are replaced,
// never allowed to throw at pause or quit.
std::string AnalyticsManager::UploadText() const {
  return ToJson(_appData).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsManager::EndSession() {
  // A quit while paused ends here, since the pause already submitted the session.
  if (!_appData.session) return;
  SessionData& s = *_appData.session;
  _appData.device_advertising_id = VelmDataManager::AdvertisingId();
  s.is_first = VelmDataManager::LaunchCount() == 1;
  if (AdsManager* ads = Ads()) {
    s.is_consent_flow_shown = ads->isConsentFlowShown;
    s.consent_flow_status = ads->consentFlowStatus;
  }
  s.playtime = ToMs(GameClock() - _sessionPlaytime);
  s.time_load = RoundHalfEven(_timeLoad);
  s.time_ads = RoundHalfEven(_fpsAdsTime);
  s.time_no_ads = RoundHalfEven(_fpsNoAdsTime);
  // The overall rate uses summed frames and times, not the mean of the two rates: 540 frames in 9
  // seconds without ads and 30 in 1 second with them give 57, where the mean would be 45.
  const int frames = Numbers::SaturatingAdd(_fpsNoAdsNb, _fpsAdsNb);
  s.fps = Rate(frames, _fpsAdsTime + _fpsNoAdsTime);
  s.fps_ads = Rate(_fpsAdsNb, _fpsAdsTime);
  s.fps_no_ads = Rate(_fpsNoAdsNb, _fpsNoAdsTime);
  s.app_tracking_status = Ads() ? Ads()->GetAppTrackingStatus() : "";
  // A playtime of 0 marks a last game whose time is not filled in yet, normally the one still
  // running.
  if (!s.games.empty() && s.games.back().playtime == 0) s.games.back().playtime = ToMs(GameClock() - _gamePlaytime);
  RefreshAttribution(s);
  const std::string body = UploadText();
  if (SHOW_DEBUG) Engine::Current().log().Info("[Analytics Manager] session: " + body);
  if (uploader_) uploader_->Submit(body);
  // Reset after the text is taken. The next GetSession makes a record with a new key, and _gameD
  // goes too because it indexes the discarded games.
  _appData.session.reset();
  _gameD.reset();
}

}  // namespace mf

using mf::AnalyticsManager;
MF_TYPE(AnalyticsManager, mf::AnalyticsRecorder) {
  t.Property("_onStart", [](const AnalyticsManager& m) { return m.onStart(); });
  t.Method("EndSession", &AnalyticsManager::EndSession);
}
