// The kit's rewarded ad service. Starts the ad mediation SDK, keeps one rewarded video loaded,
// shows it when the game asks, freezes the game while it is on screen and tells the caller
// afterwards whether the reward was earned. Reports every paid impression to the session
// record and, once tiny revenues add up, as "ad_impression". Offers the privacy action of the
// kit panel. Registers itself as the root's `adsManager` when created.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "kit/BaseManager.h"
#include "platform/core/Ref.h"
#include "platform/core/TimeFreeze.h"

namespace mf {

class AdMediation;
struct AdError;
struct AdInfo;
struct AdReward;
struct AdSdkConfiguration;

class AdsManager : public BaseManager {
 public:
  static constexpr const char* QUENROW_REVENUE = "QUENROW_REVENUE";  // the small-revenue carry table
  static constexpr const char* AD_PLATFORM = "HouseAds";             // the mediation service's display name
  static constexpr double kMinRevenue = 0.0001;                      // US dollars logged at once
  static constexpr double kLoadRetrySeconds = 2.0;                  // real time before the first retry
  static constexpr double kLoadRetryMaxSeconds = 60.0;             // longest wait between retries
  static constexpr double kMmpWaitSeconds = 10.0;  // real time the SDK gets before attribution starts anyway
  /// The privacy-policy page opened outside the GDPR region.
  static inline std::string DATA_PRIVACY_URL = "https://mergefront.example.com/privacy";

  bool isConsentFlowShown = false;  // designer value, copied into the session record
  int consentFlowStatus = 0;        // designer value, copied into the session record

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Shows a rewarded video. True when one was ready and is showing: `callback` then runs
  /// once after it closed, with true when the reward was earned. False when none was ready
  /// or a video is already on screen: `callback(false)` has run before the return.
  bool ShowRewarded(std::function<void(bool rewarded)> callback);
  /// The same; the callback is dropped if `owner` is gone when the video closes.
  virtual bool ShowRewarded(const Component* owner, std::function<void(bool rewarded)> callback);
  /// Rewarded video is set up and the SDK has one loaded.
  [[nodiscard]] bool IsRewardedAdReady() const;
  [[nodiscard]] bool IsRewardBasedVideo() const { return IsRewardedAdReady(); }
  /// True while a rewarded video is on screen.
  [[nodiscard]] bool rewardedVisible() const { return rewardedVisible_; }
  [[nodiscard]] bool IsInterstitialOrRewardedVisible() const { return rewardedVisible_; }
  /// Saves the time scale and freezes the game; TimeScaleOn gives the saved scale back.
  void TimeScaleOff();
  void TimeScaleOn();
  /// The privacy action: the consent form in the GDPR region, else the privacy page.
  void DisplayGDPR();
  /// The app-tracking consent state; always "" on the desktop.
  [[nodiscard]] std::string GetAppTrackingStatus() const { return ""; }
  /// The mediation service's name in capitals, as the session record names it.
  [[nodiscard]] std::string MediationName() const;

  // The SDK's events.
  void OnSdkInitialized(const AdSdkConfiguration& config);
  void OnRewardedLoaded(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedLoadFailed(const std::string& adUnitId, const AdError& error);
  void OnRewardedDisplayed(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedDisplayFailed(const std::string& adUnitId, const AdError& error, const AdInfo& info);
  void OnRewardedClicked(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedReceivedReward(const std::string& adUnitId, const AdReward& reward, const AdInfo& info);
  void OnRewardedHidden(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedRevenuePaid(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedRevenueReport(const std::string& adUnitId, const AdInfo& info);

  [[nodiscard]] bool isEnableRewarded() const { return _isEnableRewarded; }
  [[nodiscard]] bool finishRewarded() const { return _finishRewarded; }
  [[nodiscard]] float onDisplayTimeScale() const { return _onDisplayTimeScale; }
  [[nodiscard]] const std::map<std::string, double>& tooSmallRevenues() const { return _tooSmallRevenuesRR; }
  [[nodiscard]] const std::string& rewardedAdUnitId() const { return adUnitId_; }
  /// Real time when the pending load retry runs, if one is pending.
  [[nodiscard]] std::optional<double> loadRetryAt() const { return retryAt_; }

 private:
  [[nodiscard]] AdMediation* Sdk() const;
  void LoadRewarded();
  void LoadCarryTable();
  void StartAttribution();

  bool rewardedVisible_ = false;
  std::function<void(bool)> aRewarded;  // the pending caller; one slot, set only when a show starts
  Ref<Component> aRewardedOwner_;       // the caller's component, when it named one
  bool ownerNamed_ = false;
  bool _finishRewarded = false;
  bool _isEnableRewarded = false;
  float _onDisplayTimeScale = 0.0f;
  bool savedUnderFreeze_ = false;  // the game was already frozen when the video appeared
  TimeFreeze::Handle videoFreeze_;
  std::map<std::string, double> _tooSmallRevenuesRR;

  std::string adUnitId_;
  bool showing_ = false;    // a show started and has not ended
  bool displayed_ = false;  // the show on screen reported displayed
  std::optional<double> retryAt_;  // real time of the one pending load retry
  double retryDelay_ = kLoadRetrySeconds;
  std::optional<double> mmpDeadline_;  // real time after which attribution starts without the SDK
  bool subscribed_ = false;
};

}  // namespace mf
