// The kit's settings, one config asset referenced by the root's `velmConfig`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ConfigAsset.h"

namespace mf {

class VelmConfig : public ConfigAsset {
 public:
  /// The kit's version text.
  static constexpr const char* VERSION = "2.1.0";

  std::string gameVelmId;              // the game's key at the kit's server
  uint32_t ABVersion = 0;              // version of the running A/B test
  std::string ABForcedSample;          // forced in test builds only; "" = none
  std::vector<std::string> ABSamples;  // test samples besides the control group
  bool ABDebugLog = false;             // log the player's sample at start
  int activeLogs = 0;                  // flags: 1 resources, 2 server requests, 4 mediation verbose
  bool useAttribution = false;         // the attribution adapter is in use
  std::string serverUrl;               // the kit server's base address ("http://host/v"); "" = upload nothing
  std::string appEventsAppId;          // the app-events SDK's app id; "" = not started
  std::string AdSdkKey;                // the ad mediation SDK's key
  std::string DesktopRewarded;         // the rewarded ad unit id; "" = no ads
};

}  // namespace mf
