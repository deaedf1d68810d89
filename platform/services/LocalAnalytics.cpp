/*
 * Passes events to the sink only while collection is on; nothing is queued for later.
 */
#include "platform/services/LocalAnalytics.h"

namespace mf {

void LocalAnalytics::CheckDependencies(std::function<void(bool available)> done) {
  if (done) done(true);
}

void LocalAnalytics::LogEvent(std::string_view name, const nlohmann::ordered_json& params) {
  if (enabled_) sink_.Write(name, params);
}

}  // namespace mf
