/*
 * Start must succeed before events are accepted; earlier ones are dropped with a warning. Repeated
 * starts return true without a second line.
 */
#include "platform/services/LocalAttribution.h"

#include <string>

namespace mf {

bool LocalAttribution::Start(std::string_view devKey, std::string_view appId) {
  if (started_) return true;
  if (devKey.empty() || appId.empty()) {
    log_.Warning("[Attribution] start refused: developer key and app id are both needed");
    return false;
  }
  // Set whatever the sink returns, so an unwritable file does not block the start.
  started_ = true;
  sink_.Write("start", {{"appId", std::string(appId)}});
  return true;
}

void LocalAttribution::SendEvent(std::string_view name, const nlohmann::json& params) {
  if (!started_) {
    log_.Warning("[Attribution] event \"" + std::string(name) + "\" sent before Start; dropped");
    return;
  }
  sink_.Write(name, params);
}

}  // namespace mf
