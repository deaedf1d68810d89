// Starts the house-ad simulator as every engine's ad mediation service, after input and
// the interface (its panels read clicks the interface found in the same frame).
#include <memory>

#include "platform/ads/AdMediation.h"
#include "platform/ads/HouseAdSimulator.h"
#include "platform/core/Engine.h"

namespace mf {

static EngineModule kAdsModule("ads", 40, [](Engine& e) {
  e.Add<AdMediation>(std::make_unique<HouseAdSimulator>(e));
});

}  // namespace mf
