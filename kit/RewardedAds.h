// What the game needs from the rewarded ad service: show one video and say whether it paid.
// The ad manager is one of these; on the kit root's entity it registers itself as the
// root's `adsManager` when created.
#pragma once

#include <functional>

#include "kit/BaseManager.h"

namespace mf {

class RewardedAds : public BaseManager {
 public:
  void Awake() override;

  /// Shows a rewarded video; `done(true)` once it was watched to its reward, `done(false)`
  /// when none was ready, it failed or it was closed early. Runs on the main thread.
  virtual void ShowRewarded(std::function<void(bool rewarded)> done) = 0;
};

}  // namespace mf
