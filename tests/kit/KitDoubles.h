// Stand-ins for the kit's ad and analytics managers: added to the kit root's entity, they
// register themselves on the root as the real managers do. Include from one source file per
// test program (the types register once per program).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/AnalyticsRecorder.h"
#include "kit/RewardedAds.h"
#include "platform/core/Reflect.h"

namespace mf::test {

/// Records every report as a line ("start 4", "finish 1 4", "launch 1", "custom 6 1").
class RecordingAnalytics : public AnalyticsRecorder {
 public:
  void RecordGameStarted(int level) override { events.push_back("start " + std::to_string(level)); }
  void RecordGameFinished(bool complete, float score, int level) override {
    events.push_back("finish " + std::to_string(complete) + " " + std::to_string(level));
  }
  void RecordLaunch(int count) override { events.push_back("launch " + std::to_string(count)); }
  void AddCustomEvent(int key, int amount) override {
    events.push_back("custom " + std::to_string(key) + " " + std::to_string(amount));
  }
  std::vector<std::string> events;
};

/// Answers every video at once: paid when `pays`.
class ScriptedAds : public RewardedAds {
 public:
  void ShowRewarded(std::function<void(bool)> done) override {
    ++shown;
    done(pays);
  }
  bool pays = true;
  int shown = 0;
};

inline const TypeInfo& kRecordingAnalyticsType =
    RegisterType<RecordingAnalytics, AnalyticsRecorder>("RecordingAnalytics", [](TypeBuilder<RecordingAnalytics>&) {});
inline const TypeInfo& kScriptedAdsType =
    RegisterType<ScriptedAds, RewardedAds>("ScriptedAds", [](TypeBuilder<ScriptedAds>&) {});

}  // namespace mf::test
