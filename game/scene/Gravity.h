// Stands its entity on a planet: every frame its up direction turns to point away from the
// planet's centre, and its character mover gets the same direction.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Gravity : public Component {
 public:
  static constexpr float kMinDistance = 0.00001f;  // world units; closer than this, up is zero

  Ref<Entity> planet;  // the body to stand on

  void Update() override;
};

}  // namespace mf
