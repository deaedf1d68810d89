// AnalyticsService that writes collected events to an EventSink (analytics-events.jsonl).
// Its dependency check always succeeds at once.
#pragma once

#include <atomic>

#include "platform/services/AnalyticsService.h"
#include "platform/services/EventSink.h"

namespace mf {

class LocalAnalytics final : public AnalyticsService {
 public:
  /// `sink` must outlive the service.
  explicit LocalAnalytics(EventSink& sink) : sink_(sink) {}

  /// Calls `done(true)` before returning.
  void CheckDependencies(std::function<void(bool available)> done) override;
  void SetCollectionEnabled(bool enabled) override { enabled_ = enabled; }
  [[nodiscard]] bool IsCollectionEnabled() const override { return enabled_; }
  /// Appends one line when collecting; dropped silently otherwise (like the real SDK).
  void LogEvent(std::string_view name,
                const nlohmann::ordered_json& params = nlohmann::ordered_json::object()) override;

 private:
  EventSink& sink_;
  std::atomic<bool> enabled_{false};
};

}  // namespace mf
