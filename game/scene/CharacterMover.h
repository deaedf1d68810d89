// The character mover that Gravity drives: it keeps the gravity direction it was handed
// (the walking code reads it as "down is minus this").
#pragma once

#include "platform/core/Component.h"

namespace mf {

class CharacterMover : public Component {
 public:
  /// The new up direction, away from the planet's centre (zero when at the centre).
  void SetGravityDirection(const Vec3& up) { gravityDirection_ = up; }
  [[nodiscard]] const Vec3& gravityDirection() const { return gravityDirection_; }

 private:
  Vec3 gravityDirection_{0, 1, 0};
};

}  // namespace mf
