#include "kit/AnalyticsSdkStarter.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/AnalyticsService.h"

namespace mf {

void AnalyticsSdkStarter::Start() {
  auto* sdk = Engine::Current().Find<AnalyticsService>();
  if (!sdk) return;
  // Shared, so a late answer after this component is gone touches nothing of it.
  auto checked = checked_;
  sdk->CheckDependencies([checked](bool) { checked->store(true); });
}

void AnalyticsSdkStarter::Update() {
  if (enabled_ || !checked_->load()) return;
  if (auto* sdk = Engine::Current().Find<AnalyticsService>()) sdk->SetCollectionEnabled(true);
  enabled_ = true;
}

}  // namespace mf

using mf::AnalyticsSdkStarter;
MF_TYPE(AnalyticsSdkStarter, mf::Component) {
  t.Property("collectionEnabled", [](const AnalyticsSdkStarter& s) { return s.collectionEnabled(); });
}
