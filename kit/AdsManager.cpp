/*
 * Drives the rewarded-video cycle on events from the mediation SDK. Awake subscribes and starts
 * the SDK; its initialized event starts attribution, restores the carried revenues, adds the
 * rewarded handlers and loads the first video. ShowRewarded stores one callback and sets showing_;
 * the displayed event sets displayed_ and freezes the game, the reward event marks the result, and
 * the hidden event unfreezes, loads the next video and runs the callback. Update supplies the
 * timing for load retries and for the attribution deadline. Paid impressions take a separate path,
 * into the session record and through a saved table of small amounts.
 */
#include "kit/AdsManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "kit/ADataManager.h"
#include "kit/AnalyticsRecorder.h"
#include "kit/MmpManager.h"
#include "kit/VelmConfig.h"
#include "kit/VelmDataManager.h"
#include "kit/VelmManager.h"
#include "platform/ads/AdMediation.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/UrlOpener.h"
#include "platform/services/WebAddress.h"

namespace mf {
namespace {
VelmManager* Root() { return VelmManager::instance.get(); }
const VelmConfig* Config() { return Root() ? Root()->velmConfig.get() : nullptr; }
double RealNow() { return Engine::Current().time().realtimeSinceStartup; }
}  // namespace

AdMediation* AdsManager::Sdk() const { return Engine::Current().Find<AdMediation>(); }

// --- start-up ----------------------------------------------------------------------------

void AdsManager::Awake() {
  VelmManager* root = KitRoot();
  if (root) root->adsManager = this;
  else if (VelmManager::instance) return;  // on a second root, which destroys itself
  Engine& e = Engine::Current();
  const VelmConfig* cfg = Config();
  adUnitId_ = cfg ? cfg->DesktopRewarded : "";
  AdMediation* sdk = Sdk();
  if (adUnitId_.empty() || !sdk) {
    e.log().Warning("[Kitwell][CONFIG][Ads] not init");
    return;
  }
  // Subscribed ahead of Initialize, so an initialized event raised from inside that call is not
  // missed.
  sdk->onSdkInitialized.Add(this, &AdsManager::OnSdkInitialized);
  subscribed_ = true;
  if (auto* d = e.Find<DeviceInfo>()) sdk->SetUserId(d->DeviceId());
  sdk->SetVerboseLogging(cfg && (cfg->activeLogs & 4) != 0);
  sdk->Initialize(AdSdkSettings{cfg ? cfg->AdSdkKey : ""});
}

void AdsManager::Start() {
  if (!KitRoot() && VelmManager::instance) return;
  // The attribution services do not wait for an SDK that will never start, and wait only so
  // long for one that does not come up (offline): the launch and level milestones need them.
  if (!subscribed_) StartAttribution();
  else mmpDeadline_ = RealNow() + kMmpWaitSeconds;
}

void AdsManager::Update() {
  const double now = RealNow();
  if (mmpDeadline_ && now >= *mmpDeadline_) {
    mmpDeadline_.reset();
    StartAttribution();
  }
  // Retries run on real time: a frozen game (scale 0) must not stop the next video loading.
  if (retryAt_ && now >= *retryAt_) {
    // Cleared before the load: OnRewardedLoadFailed ignores a failure while retryAt_ is set, so
    // one reported from inside LoadRewarded would otherwise plan no further retry.
    retryAt_.reset();
    LoadRewarded();
  }
}

void AdsManager::OnDestroy() {
  if (!subscribed_) return;
  AdMediation* sdk = Sdk();
  if (!sdk) return;
  sdk->onSdkInitialized.Remove(this, &AdsManager::OnSdkInitialized);
  sdk->onRewardedLoaded.Remove(this, &AdsManager::OnRewardedLoaded);
  sdk->onRewardedLoadFailed.Remove(this, &AdsManager::OnRewardedLoadFailed);
  sdk->onRewardedDisplayed.Remove(this, &AdsManager::OnRewardedDisplayed);
  sdk->onRewardedDisplayFailed.Remove(this, &AdsManager::OnRewardedDisplayFailed);
  sdk->onRewardedClicked.Remove(this, &AdsManager::OnRewardedClicked);
  sdk->onRewardedReceivedReward.Remove(this, &AdsManager::OnRewardedReceivedReward);
  sdk->onRewardedHidden.Remove(this, &AdsManager::OnRewardedHidden);
  sdk->onRewardedRevenuePaid.Remove(this, &AdsManager::OnRewardedRevenuePaid);
  sdk->onRewardedRevenuePaid.Remove(this, &AdsManager::OnRewardedRevenueReport);
  // With the hidden handler gone, nothing else here would give back the time scale of a video
  // still on screen.
  if (_isEnableRewarded && rewardedVisible_) TimeScaleOn();  // never leave the game frozen
}

// Disarms the deadline, so Update does not start attribution again after the SDK's event. An SDK
// that comes up after the deadline still leads here a second time, so MmpManager::Init has to cope
// with a repeated call.
void AdsManager::StartAttribution() {
  mmpDeadline_.reset();
  if (Root() && Root()->mmpManager) Root()->mmpManager->Init();
}

void AdsManager::OnSdkInitialized(const AdSdkConfiguration&) {
  StartAttribution();
  // The table is read before the revenue handler is added, because that handler writes the whole
  // map back and would overwrite stored amounts not yet loaded.
  LoadCarryTable();
  if (adUnitId_.empty() || _isEnableRewarded) return;
  AdMediation* sdk = Sdk();
  if (!sdk) return;
  _isEnableRewarded = true;
  sdk->onRewardedLoaded.Add(this, &AdsManager::OnRewardedLoaded);
  sdk->onRewardedLoadFailed.Add(this, &AdsManager::OnRewardedLoadFailed);
  sdk->onRewardedDisplayed.Add(this, &AdsManager::OnRewardedDisplayed);
  sdk->onRewardedDisplayFailed.Add(this, &AdsManager::OnRewardedDisplayFailed);
  sdk->onRewardedClicked.Add(this, &AdsManager::OnRewardedClicked);
  sdk->onRewardedReceivedReward.Add(this, &AdsManager::OnRewardedReceivedReward);
  sdk->onRewardedHidden.Add(this, &AdsManager::OnRewardedHidden);
  sdk->onRewardedRevenuePaid.Add(this, &AdsManager::OnRewardedRevenuePaid);
  sdk->onRewardedRevenuePaid.Add(this, &AdsManager::OnRewardedRevenueReport);
  LoadRewarded();
}

void AdsManager::LoadCarryTable() {
  _tooSmallRevenuesRR.clear();
  // A stored text that is not JSON reads as {} with a warning (ADataManager).
  const nlohmann::json stored = ADataManager::GetObject(QUENROW_REVENUE);
  if (!stored.is_object()) return;
  // Entries are checked one by one, so a bad one costs only itself: {"a": 0.00004, "b": -1, "c":
  // "x"} keeps a alone.
  for (const auto& [key, value] : stored.items())
    if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0)
      _tooSmallRevenuesRR[key] = value.get<double>();
}

void AdsManager::LoadRewarded() {
  if (AdMediation* sdk = Sdk(); sdk && _isEnableRewarded) sdk->LoadRewarded(adUnitId_);
}

// --- showing -----------------------------------------------------------------------------

bool AdsManager::IsRewardedAdReady() const {
  const AdMediation* sdk = Sdk();
  return _isEnableRewarded && sdk && sdk->IsRewardedReady(adUnitId_);
}

bool AdsManager::ShowRewarded(std::function<void(bool)> callback) { return ShowRewarded(nullptr, std::move(callback)); }

bool AdsManager::ShowRewarded(const Component* owner, std::function<void(bool)> callback) {
  // A second caller while a video is up is told no; the first one's callback stays.
  if (showing_ || rewardedVisible_ || !IsRewardedAdReady()) {
    if (callback) callback(false);
    return false;
  }
  aRewarded = std::move(callback);
  aRewardedOwner_ = const_cast<Component*>(owner);
  // Kept apart because an owner destroyed later and an owner never given both leave the Ref empty;
  // OnRewardedHidden has to tell them apart.
  ownerNamed_ = owner != nullptr;
  // The state of the show is complete before the SDK is called, since OnRewardedDisplayed and
  // OnRewardedHidden ignore events while showing_ is false and the SDK may raise one from inside
  // the call.
  _finishRewarded = false;
  showing_ = true;
  displayed_ = false;
  Sdk()->ShowRewarded(adUnitId_);
  return true;
}

void AdsManager::TimeScaleOff() {
  TimeFreeze& freeze = Engine::Current().freeze();
  // Scale and frozen state are read before the video's own freeze is taken; afterwards they would
  // describe that freeze instead of the game.
  _onDisplayTimeScale = Engine::Current().time().timeScale;
  savedUnderFreeze_ = freeze.Frozen();
  videoFreeze_ = freeze.Freeze(TimeFreeze::kRewardedVideo);
}

// A game running at 1.5 gets 1.5 requested again. If another freeze was already on when the video
// appeared, savedUnderFreeze_ is true and no scale is requested.
void AdsManager::TimeScaleOn() {
  videoFreeze_.Release();
  // A 0 saved under another freeze is not ours to give back: what the game runs at then is
  // what its writers asked for meanwhile, which the release applied.
  if (!savedUnderFreeze_) Engine::Current().freeze().Request(_onDisplayTimeScale);
}

// --- rewarded events ---------------------------------------------------------------------

void AdsManager::OnRewardedLoaded(const std::string&, const AdInfo&) {
  retryDelay_ = kLoadRetrySeconds;
}

void AdsManager::OnRewardedLoadFailed(const std::string&, const AdError&) {
  if (retryAt_) return;  // one retry pending at a time
  // The delay doubles after use: failures in a row wait 2, 4, 8, 16, 32, then 60 seconds each
  // time.
  retryAt_ = RealNow() + retryDelay_;
  retryDelay_ = std::min(retryDelay_ * 2, kLoadRetryMaxSeconds);
}

void AdsManager::OnRewardedDisplayed(const std::string&, const AdInfo&) {
  if (!showing_ || displayed_) return;  // the scale is saved once, at the first displayed of a show
  // Running this twice in a show would find the video's own freeze, set savedUnderFreeze_ and lose
  // the scale to give back.
  displayed_ = true;
  rewardedVisible_ = true;
  TimeScaleOff();
  VelmManager* root = Root();
  if (root && root->analyticsManager) root->analyticsManager->RewardedShow();
  if (root && root->dataManager) root->dataManager->IncrementRewardedsNb();
}

void AdsManager::OnRewardedDisplayFailed(const std::string&, const AdError&, const AdInfo&) {
  if (showing_ && !displayed_) {
    // The video never came up: the caller's offer stays as it was, and no later event runs it.
    showing_ = false;
    aRewarded = nullptr;
    aRewardedOwner_.Reset();
  }
  LoadRewarded();
}

void AdsManager::OnRewardedClicked(const std::string&, const AdInfo&) {
  VelmManager* root = Root();
  if (root && root->analyticsManager) root->analyticsManager->RewardedClick();
}

void AdsManager::OnRewardedReceivedReward(const std::string&, const AdReward&, const AdInfo&) {
  // The reward counts if it arrives between displayed and hidden; it is passed on to the caller by
  // OnRewardedHidden.
  if (showing_ && displayed_) _finishRewarded = true;  // only for the video on screen
}

void AdsManager::OnRewardedHidden(const std::string&, const AdInfo&) {
  if (!showing_) return;  // a hidden without a show of ours (or a second one) runs nothing
  const bool wasDisplayed = displayed_;
  showing_ = false;
  displayed_ = false;
  rewardedVisible_ = false;
  if (wasDisplayed) TimeScaleOn();
  LoadRewarded();
  // Taken and cleared first: the callback may show the next video.
  std::function<void(bool)> callback = std::move(aRewarded);
  aRewarded = nullptr;
  // Worked out before the Ref and the flag are cleared, and those are cleared before the callback,
  // which may start a show with an owner of its own.
  const bool ownerGone = ownerNamed_ && !aRewardedOwner_;
  aRewardedOwner_.Reset();
  ownerNamed_ = false;
  if (ownerGone) {
    Engine::Current().log().Info("[Kitwell][Ads] the rewarded video's caller is gone; its callback is dropped");
    return;
  }
  // The argument is computed before the callback runs, so a new ShowRewarded inside it, which
  // resets _finishRewarded, does not change this result.
  if (callback) callback(wasDisplayed && _finishRewarded);
}

void AdsManager::OnRewardedRevenuePaid(const std::string&, const AdInfo& info) {
  if (!std::isfinite(info.revenue) || info.revenue < 0) return;
  VelmManager* root = Root();
  const AdMediation* sdk = Sdk();
  if (root && root->analyticsManager)
    root->analyticsManager->AddRewardedImpression(info, sdk ? sdk->configuration().countryCode : "");
}

void AdsManager::OnRewardedRevenueReport(const std::string&, const AdInfo& info) {
  if (!std::isfinite(info.revenue) || info.revenue < 0) {
    Engine::Current().log().Warning("[Kitwell][Ads] an impression's revenue is not a sum of money; ignored");
    return;
  }
  const AdMediation* sdk = Sdk();
  // The key is saved in the stored table, so a change in how it is built would strand the amounts
  // carried under the old form.
  const std::string key = info.adFormat + info.networkName + (sdk ? sdk->configuration().countryCode : "");
  double v = info.revenue;
  if (auto it = _tooSmallRevenuesRR.find(key); it != _tooSmallRevenuesRR.end()) v += it->second;
  // Three impressions of 0.00004 under one key: 0.00004 and then 0.00008 are carried, the third
  // makes 0.00012, which is logged whole and its entry erased.
  if (v >= kMinRevenue) {
    _tooSmallRevenuesRR.erase(key);
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    params["ad_platform"] = AD_PLATFORM;
    params["ad_source"] = info.networkName;
    params["ad_unit_name"] = info.adUnitId;
    params["ad_format"] = info.adFormat;
    params["value"] = v;
    params["currency"] = "USD";
    if (auto* analytics = Engine::Current().Find<AnalyticsService>()) analytics->LogEvent("ad_impression", params);
  } else {
    _tooSmallRevenuesRR[key] = v;
  }
  // Written after every valid impression, logged or carried, so that a restart neither loses a
  // remainder nor counts a logged one again.
  nlohmann::json table = nlohmann::json::object();
  for (const auto& [k, value] : _tooSmallRevenuesRR) table[k] = value;
  ADataManager::SetObject(QUENROW_REVENUE, table);
}

// --- privacy -----------------------------------------------------------------------------

void AdsManager::DisplayGDPR() {
  Engine& e = Engine::Current();
  AdMediation* sdk = Sdk();
  if (sdk && sdk->configuration().consentGeography == ConsentGeography::Gdpr) {
    sdk->ShowConsentForm();
    return;
  }
  std::string why;
  if (!WebAddress::Check(DATA_PRIVACY_URL, why)) {
    e.log().Warning("[Kitwell][CONFIG][Ads] the privacy page address is refused: " + why);
    return;
  }
  // One argument to the browser, never through a shell.
  if (auto* opener = e.Find<UrlOpener>()) opener->OpenUrl(DATA_PRIVACY_URL);
}

std::string AdsManager::MediationName() const {
  std::string s = AD_PLATFORM;
  // The cast matters: toupper is undefined for negative values, which a plain char can hold.
  // "HouseAds" becomes "HOUSEADS".
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace mf

using mf::AdsManager;
MF_TYPE(AdsManager, mf::BaseManager) {
  t.Field("isConsentFlowShown", &AdsManager::isConsentFlowShown);
  t.Field("consentFlowStatus", &AdsManager::consentFlowStatus);
  t.Property("rewardedVisible", [](const AdsManager& m) { return m.rewardedVisible(); });
  t.Property("_isEnableRewarded", [](const AdsManager& m) { return m.isEnableRewarded(); });
  t.Property("_finishRewarded", [](const AdsManager& m) { return m.finishRewarded(); });
  t.Property("_onDisplayTimeScale", [](const AdsManager& m) { return m.onDisplayTimeScale(); });
  t.Property("IsRewardedAdReady", [](const AdsManager& m) { return m.IsRewardedAdReady(); });
  t.Method("DisplayGDPR", &AdsManager::DisplayGDPR);
}
