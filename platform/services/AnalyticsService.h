// The event-analytics SDK as the kit sees it: a dependency check, a collection switch and
// named events with parameters.
#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mf {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  /// Checks the SDK's dependencies; `done(available)` runs once, possibly on another thread,
  /// so it should only switch collection on.
  virtual void CheckDependencies(std::function<void(bool available)> done) = 0;
  /// Turns event collection on or off (off until switched on). Safe from any thread.
  virtual void SetCollectionEnabled(bool enabled) = 0;
  /// True while events are collected.
  [[nodiscard]] virtual bool IsCollectionEnabled() const = 0;
  /// Records event `name` with `params` (an object of names to values) when collecting.
  /// Parameters keep the order they were given in.
  virtual void LogEvent(std::string_view name,
                        const nlohmann::ordered_json& params = nlohmann::ordered_json::object()) = 0;
};

}  // namespace mf
