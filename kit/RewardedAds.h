// What the game needs from the rewarded ad service: show one video and say whether it paid.
// The ad manager implements it and hands itself to the kit root when it is created.
#pragma once

#include <functional>

namespace mf {

class RewardedAds {
 public:
  virtual ~RewardedAds() = default;
  /// Shows a rewarded video; `done(true)` once it was watched to its reward, `done(false)`
  /// when none was ready, it failed or it was closed early. Runs on the main thread.
  virtual void ShowRewarded(std::function<void(bool rewarded)> done) = 0;
};

}  // namespace mf
