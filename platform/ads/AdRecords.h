// The records the ad mediation SDK hands to its callers: the SDK's configuration after
// start-up, the facts of one ad (also the impression of a paid view), errors and rewards.
#pragma once

#include <string>

namespace mf {

/// Where the player is, as far as consent rules go.
enum class ConsentGeography { Unknown, Gdpr, Unlisted };

/// Where the consent flow stands for this player.
enum class ConsentFlowState { Unknown, NotRequired, Required, Completed };

/// What the caller gives the SDK at start-up.
struct AdSdkSettings {
  std::string sdkKey;  // the publisher's key; the house simulator accepts any text
};

/// The SDK's view of the player once it has started.
struct AdSdkConfiguration {
  std::string countryCode;  // ISO 3166-1 alpha-2, upper case ("US"); "" before start-up
  ConsentGeography consentGeography = ConsentGeography::Unknown;
  ConsentFlowState consentFlowState = ConsentFlowState::Unknown;
  bool hasUserConsent = false;  // the player accepted the consent form
};

/// One ad: the facts every ad event carries. For "revenue paid" it is the impression record.
struct AdInfo {
  std::string adUnitId;
  std::string adFormat;          // "REWARDED"
  std::string networkName;       // the network that filled the ad ("HouseAds")
  std::string networkPlacement;  // the network's own placement id
  std::string placement;         // the caller's placement given to ShowRewarded ("" when none)
  std::string creativeId;
  std::string countryCode;       // the configuration's country code
  double revenue = 0;            // US dollars for this impression
  std::string revenuePrecision;  // "exact", "publisher_defined", "estimated" or "undefined"
};

/// Why a load or a show failed.
struct AdError {
  int code = 0;
  std::string message;
};

/// Error codes the house simulator reports (real SDKs use the same numbers).
struct AdErrorCode {
  static constexpr int kNoFill = 204;
  static constexpr int kNotInitialized = -1;
  static constexpr int kInvalidAdUnit = -2;
  static constexpr int kAlreadyShowing = -23;
  static constexpr int kNotReady = -24;
  static constexpr int kDisplayFailed = -4205;
};

/// What a watched rewarded video pays, in the publisher's own unit.
struct AdReward {
  std::string label;
  int amount = 0;
};

}  // namespace mf
