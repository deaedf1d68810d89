// Switches the event-analytics SDK's collection on at launch, once the SDK's dependency
// check completed (whatever its result). The check may complete on another thread; the
// answer is taken over on the main thread at the next frame.
#pragma once

#include <atomic>
#include <memory>

#include "platform/core/Component.h"

namespace mf {

class AnalyticsSdkStarter : public Component {
 public:
  void Start() override;
  void Update() override;

  [[nodiscard]] bool collectionEnabled() const { return enabled_; }

 private:
  std::shared_ptr<std::atomic<bool>> checked_ = std::make_shared<std::atomic<bool>>(false);
  bool enabled_ = false;
};

}  // namespace mf
