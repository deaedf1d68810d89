// One attribution (mobile measurement) service as the kit uses it: started once by the
// MmpManager, then handed the milestone events. Sits on its own entity, which the MmpManager
// activates when the attribution services start.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace mf {

class AttributionAdapter : public Component {
 public:
  std::string serviceName = "Local";  // the service's name (upper-cased in the session record)
  std::string devKey;                 // the service's developer key
  std::string appId;                  // this app's id at the service

  /// Starts the service; false when it refused (the adapter then takes no events).
  bool StartService();
  /// Hands `name` to the service; false when it is not started.
  bool SendEvent(std::string_view name);
  /// The sub-record the session record carries for this service.
  [[nodiscard]] nlohmann::ordered_json SessionRecord() const;
  [[nodiscard]] bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace mf
