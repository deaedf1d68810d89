// The ad mediation SDK as a test drives it: the test raises each event itself, in any order,
// and reads what the kit asked of the SDK.
#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdMediation.h"

namespace mf::test {

class FakeAdSdk : public AdMediation {
 public:
  void SetUserId(std::string id) override { userId = std::move(id); }
  void SetVerboseLogging(bool on) override { verbose = on; }
  [[nodiscard]] bool verboseLogging() const override { return verbose; }
  void Initialize(const AdSdkSettings&, std::function<void(const AdSdkConfiguration&)> done) override {
    ++initializeCalls;
    if (done) initDone = std::move(done);
  }
  [[nodiscard]] bool IsInitialized() const override { return initialized; }
  [[nodiscard]] const AdSdkConfiguration& configuration() const override { return config; }
  void LoadRewarded(const std::string& unit) override { loads.push_back(unit); }
  [[nodiscard]] bool IsRewardedReady(const std::string&) const override { return ready; }
  void ShowRewarded(const std::string& unit, const std::string&) override {
    shows.push_back(unit);
    ready = false;
  }
  [[nodiscard]] bool IsShowingAd() const override { return false; }
  void ShowConsentForm(std::function<void(bool)>) override { ++consentForms; }
  void ShowMediationDebugger() override {}

  /// Comes up with `country` and `geography`, as the real SDK answers Initialize.
  void FinishInit(std::string country = "US", ConsentGeography geography = ConsentGeography::Unlisted) {
    initialized = true;
    config.countryCode = std::move(country);
    config.consentGeography = geography;
    if (initDone) initDone(config);
    onSdkInitialized.Raise(config);
  }
  /// An impression of `revenue` US dollars as the SDK reports it.
  [[nodiscard]] static AdInfo Impression(double revenue, std::string network = "HouseAds") {
    AdInfo i;
    i.adUnitId = "unit";
    i.adFormat = "REWARDED";
    i.networkName = std::move(network);
    i.revenue = revenue;
    return i;
  }

  std::string userId;
  bool verbose = false;
  bool initialized = false;
  bool ready = false;
  int initializeCalls = 0;
  int consentForms = 0;
  AdSdkConfiguration config;
  std::function<void(const AdSdkConfiguration&)> initDone;
  std::vector<std::string> loads;
  std::vector<std::string> shows;
};

}  // namespace mf::test
