/*
 * Stands between the kit and the attribution service, which is looked up in the engine on each use
 * and may be absent. StartService must succeed before SendEvent passes anything on; started_ links
 * the two and also appears in the session record.
 */
#include "kit/AttributionAdapter.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/AttributionService.h"

namespace mf {
namespace {
AttributionService* Service() { return Engine::Current().Find<AttributionService>(); }
}  // namespace

bool AttributionAdapter::StartService() {
  if (started_) return true;
  AttributionService* s = Service();
  // A service that is already running counts as started without a second Start. On failure
  // started_ stays false, so a later call tries again.
  started_ = s && (s->IsStarted() || s->Start(devKey, appId));
  return started_;
}

bool AttributionAdapter::SendEvent(std::string_view name) {
  if (!started_) return false;
  AttributionService* s = Service();
  if (!s) return false;
  s->SendEvent(name);
  return true;
}

nlohmann::ordered_json AttributionAdapter::SessionRecord() const {
  return {{"service", serviceName}, {"app_id", appId}, {"started", started_}};
}

}  // namespace mf

using mf::AttributionAdapter;
MF_TYPE(AttributionAdapter, mf::Component) {
  t.Field("serviceName", &AttributionAdapter::serviceName);
  t.Field("devKey", &AttributionAdapter::devKey);
  t.Field("appId", &AttributionAdapter::appId);
  t.Property("started", [](const AttributionAdapter& a) { return a.started(); });
}
