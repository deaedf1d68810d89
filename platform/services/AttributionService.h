// The attribution (mobile measurement) SDK as the kit sees it: start it once with the
// service's keys, then send named events.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace mf {

class AttributionService {
 public:
  virtual ~AttributionService() = default;

  /// Starts the SDK with the service's developer key and this app's id. False when refused
  /// (an empty key or id); starting twice keeps the first start.
  virtual bool Start(std::string_view devKey, std::string_view appId) = 0;
  /// True once Start succeeded.
  [[nodiscard]] virtual bool IsStarted() const = 0;
  /// Sends event `name` with `params` (an object). Refused with a warning before Start.
  virtual void SendEvent(std::string_view name,
                         const nlohmann::json& params = nlohmann::json::object()) = 0;
};

}  // namespace mf
