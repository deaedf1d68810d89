// What the game needs from the rewarded ad service: show one video and say whether it paid.
// The ad manager is one of these; on the kit root's entity it registers itself as the
// root's `adsManager` when created.
#pragma once

#include <functional>
#include <string>

#include "kit/BaseManager.h"

namespace mf {

class RewardedAds : public BaseManager {
 public:
  bool isConsentFlowShown = false;  // designer value, copied into the session record
  int consentFlowStatus = 0;        // designer value, copied into the session record

  void Awake() override;

  /// Shows a rewarded video; `done(true)` once it was watched to its reward, `done(false)`
  /// when none was ready, it failed or it was closed early. Runs on the main thread.
  virtual void ShowRewarded(std::function<void(bool rewarded)> done) = 0;
  /// True while a full-screen ad is on screen (the frame-rate figures split on it).
  [[nodiscard]] virtual bool IsInterstitialOrRewardedVisible() const { return false; }
  /// The app-tracking consent state; always "" on the desktop.
  [[nodiscard]] virtual std::string GetAppTrackingStatus() const { return ""; }
  /// The privacy action of the kit panel.
  virtual void DisplayGDPR() {}
  /// The mediation service's name in capitals, as the session record names it.
  [[nodiscard]] virtual std::string MediationName() const { return "HOUSEADS"; }
};

}  // namespace mf
