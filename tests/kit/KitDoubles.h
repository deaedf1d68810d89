// Stand-ins for the kit's ad and analytics managers: added to the kit root's entity, they
// register themselves on the root as the real managers do. Include from one source file per
// test program (the types register once per program).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/AnalyticsRecorder.h"
#include "kit/AdsManager.h"
#include "platform/core/Reflect.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AttributionService.h"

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
class ScriptedAds : public AdsManager {
 public:
  using AdsManager::ShowRewarded;
  bool ShowRewarded(const Component* caller, std::function<void(bool)> done) override {
    ++shown;
    owner = caller;
    done(pays);
    return true;
  }
  bool pays = true;
  int shown = 0;
  const Component* owner = nullptr;  // the last caller's named owner
};

/// The analytics SDK as a list of event names, collection always on.
class RecordingAnalyticsSdk : public AnalyticsService {
 public:
  void CheckDependencies(std::function<void(bool)> done) override { pending = std::move(done); }
  void SetCollectionEnabled(bool on) override { enabled = on; }
  [[nodiscard]] bool IsCollectionEnabled() const override { return enabled; }
  void LogEvent(std::string_view name, const nlohmann::ordered_json& p) override {
    events.emplace_back(name);
    params.push_back(p);
  }
  std::vector<std::string> events;
  std::vector<nlohmann::ordered_json> params;  // each event's parameters, in order
  std::function<void(bool)> pending;  // the dependency check, answered by the test
  bool enabled = false;
};

/// The attribution SDK as a list of event names.
class RecordingAttributionSdk : public AttributionService {
 public:
  bool Start(std::string_view, std::string_view) override { return started = true; }
  [[nodiscard]] bool IsStarted() const override { return started; }
  void SendEvent(std::string_view name, const nlohmann::json&) override { events.emplace_back(name); }
  std::vector<std::string> events;
  bool started = false;
};

inline const TypeInfo& kRecordingAnalyticsType =
    RegisterType<RecordingAnalytics, AnalyticsRecorder>("RecordingAnalytics", [](TypeBuilder<RecordingAnalytics>&) {});
inline const TypeInfo& kScriptedAdsType =
    RegisterType<ScriptedAds, AdsManager>("ScriptedAds", [](TypeBuilder<ScriptedAds>&) {});

}  // namespace mf::test
