// Adds the outside services' local implementations to every engine, each under its
// interface: Engine::Current().Find<HttpClient>() and so on. HTTP answers are delivered on
// the main thread at the start of each frame.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/World.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/EventSink.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalAppEvents.h"
#include "platform/services/LocalAttribution.h"
#include "platform/services/LocalHaptics.h"
#include "platform/services/TargetServices.h"

namespace mf {
namespace {

// Owns the event files behind the three local SDKs and polls the HTTP client each frame.
// It is added before the services that write to its files, so it outlives them when the
// engine stops (services go in reverse order).
class OutsideServices : public EngineSystem {
 public:
  explicit OutsideServices(Engine& e)
      : world_(e.world()),
        analyticsFile_(e.config().dataDir / EventSink::kAnalyticsFile, e.log()),
        attributionFile_(e.config().dataDir / EventSink::kAttributionFile, e.log()),
        appEventsFile_(e.config().dataDir / EventSink::kAppEventsFile, e.log()) {
    world_.AddSystem(SystemId::Http, this);
  }
  void AddServices(Engine& e) {
    http_ = &e.Add<HttpClient>(MakeHttpClient(e.log()));
    e.Add<UrlOpener>(MakeUrlOpener(e.log()));
    e.Add<DeviceInfo>(std::make_unique<DeviceInfo>(e.config().dataDir, MF_VERSION, e.log()))
        .SetTestBuild(e.config().testBuild);
    e.Add<AnalyticsService>(std::make_unique<LocalAnalytics>(analyticsFile_));
    e.Add<AttributionService>(std::make_unique<LocalAttribution>(attributionFile_, e.log()));
    e.Add<AppEventsService>(std::make_unique<LocalAppEvents>(appEventsFile_, e.log()));
    e.Add<Haptics>(std::make_unique<LocalHaptics>());
  }
  ~OutsideServices() override { world_.RemoveSystem(this); }
  void BeginFrame() override { http_->Poll(); }

 private:
  World& world_;
  EventSink analyticsFile_, attributionFile_, appEventsFile_;
  HttpClient* http_ = nullptr;
};

EngineModule kServicesModule("services", 15, [](Engine& e) {
  e.Add<OutsideServices>(std::make_unique<OutsideServices>(e)).AddServices(e);
});

}  // namespace
}  // namespace mf
