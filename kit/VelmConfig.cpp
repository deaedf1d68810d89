#include "kit/VelmConfig.h"

#include "platform/core/Reflect.h"
#include "platform/services/WebAddress.h"

using mf::VelmConfig;
MF_TYPE(VelmConfig, mf::ConfigAsset) {
  t.Field("gameVelmId", &VelmConfig::gameVelmId);
  t.Field("ABVersion", &VelmConfig::ABVersion);
  t.Field("ABForcedSample", &VelmConfig::ABForcedSample);
  t.Field("ABSamples", &VelmConfig::ABSamples);
  t.Field("ABDebugLog", &VelmConfig::ABDebugLog);
  t.Field("activeLogs", &VelmConfig::activeLogs);
  t.Field("useAttribution", &VelmConfig::useAttribution);
  t.Field("serverUrl", &VelmConfig::serverUrl);
  t.Field("appEventsAppId", &VelmConfig::appEventsAppId);
  t.Field("AdSdkKey", &VelmConfig::AdSdkKey);
  t.Field("DesktopRewarded", &VelmConfig::DesktopRewarded);
  // Refused here rather than at the first upload: "" means no server.
  t.Rule("serverUrl", [](const VelmConfig& c) -> std::string {
    std::string why;
    if (c.serverUrl.empty() || mf::WebAddress::Check(c.serverUrl, why)) return "";
    return "\"\" (no server) or an http or https address: " + why;
  });
}
