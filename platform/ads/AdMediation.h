// The ad mediation SDK as the publishing kit uses it: start-up with the player's
// configuration, rewarded video (load, ready test, show) with its events, the consent
// form, and the mediation debugger. Found through Engine::Current().Find<AdMediation>().
//
// Every event is raised on the main thread at the start of a frame, never inside a call
// to the SDK, so a handler may call back into it (load the next ad from "hidden").
#pragma once

#include <functional>
#include <string>

#include "platform/ads/AdRecords.h"
#include "platform/core/Event.h"

namespace mf {

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // --- start-up
  /// Player id the SDK reports with its impressions; set before Initialize.
  virtual void SetUserId(std::string userId) = 0;
  /// Turns the SDK's own detailed log lines on or off (off at start).
  virtual void SetVerboseLogging(bool enabled) = 0;
  [[nodiscard]] virtual bool verboseLogging() const = 0;
  /// Starts the SDK; when it is up, `done` runs once with the configuration and then
  /// onSdkInitialized is raised. Calling it again only queues `done`.
  virtual void Initialize(const AdSdkSettings& settings,
                          std::function<void(const AdSdkConfiguration&)> done = {}) = 0;
  [[nodiscard]] virtual bool IsInitialized() const = 0;
  /// The player's configuration; defaults (country "", geography Unknown) before start-up.
  [[nodiscard]] virtual const AdSdkConfiguration& configuration() const = 0;

  // --- rewarded video
  /// Starts loading an ad for the unit; answered by onRewardedLoaded or onRewardedLoadFailed.
  virtual void LoadRewarded(const std::string& adUnitId) = 0;
  /// True while an ad for the unit is loaded and can be shown now.
  [[nodiscard]] virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
  /// Shows the loaded ad full screen; answered by displayed (then revenue paid, maybe a
  /// reward, hidden) or by display failed. A shown ad is used up: load the next one.
  virtual void ShowRewarded(const std::string& adUnitId, const std::string& placement = "") = 0;
  /// True while a full-screen ad is on screen.
  [[nodiscard]] virtual bool IsShowingAd() const = 0;

  // --- privacy and tools
  /// Shows the consent form to an existing player; `done(consentGiven)` runs once when it closes.
  virtual void ShowConsentForm(std::function<void(bool consentGiven)> done = {}) = 0;
  /// Opens the mediation debugger: the networks and the state of every ad unit.
  virtual void ShowMediationDebugger() = 0;

  // --- events (ad unit id first)
  Event<const AdSdkConfiguration&> onSdkInitialized;
  Event<const std::string&, const AdInfo&> onRewardedLoaded;
  Event<const std::string&, const AdError&> onRewardedLoadFailed;
  Event<const std::string&, const AdInfo&> onRewardedDisplayed;
  Event<const std::string&, const AdError&, const AdInfo&> onRewardedDisplayFailed;
  Event<const std::string&, const AdInfo&> onRewardedClicked;
  Event<const std::string&, const AdReward&, const AdInfo&> onRewardedReceivedReward;
  Event<const std::string&, const AdInfo&> onRewardedHidden;
  /// The impression was paid: AdInfo carries revenue, network, placement and country.
  Event<const std::string&, const AdInfo&> onRewardedRevenuePaid;
};

}  // namespace mf
