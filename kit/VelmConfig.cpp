#include "kit/VelmConfig.h"

#include "platform/core/Reflect.h"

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
}
