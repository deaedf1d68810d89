// Pops its entity in at every activation: after a delay it grows from `startSize` to the
// designed scale, overshoots to `popSize` times that and settles back. Runs on scaled time,
// so it belongs on nothing shown while the game is frozen (`check` warns where it is).
#pragma once

#include "platform/core/Component.h"

namespace mf {

class GrowPop : public Component {
 public:
  Vec3 startSize{0, 0, 0};   // local scale each pop starts from
  float initialDelay = 0;    // seconds of scaled time before the growth
  float popSize = 1.0f;      // overshoot factor
  float growSpeed = 1.0f;    // scale units per second of scaled time; the later phases run 5 times as fast

  void Awake() override;
  void OnEnable() override;

  [[nodiscard]] const Vec3& originalSize() const { return originalSize_; }
  [[nodiscard]] const Vec3& targetGrowSize() const { return targetGrowSize_; }

 private:
  Routine GrowCo();
  /// One frame's step toward `target` at `speed` scale units per scaled second; false (and
  /// no step) once within 0.05 of it.
  bool StepTowards(const Vec3& target, float speed);

  Vec3 originalSize_{1, 1, 1};
  Vec3 targetGrowSize_{1, 1, 1};
};

}  // namespace mf
