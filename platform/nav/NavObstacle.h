// A box that agents walk around: cut out of the navigation mesh when it is built (scene
// load); moving it later does not change the mesh. `size` is the full box in local units,
// scaled by the entity, centred on the entity's position plus `center`, turned with it.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace mf {

struct NavGeometry;

class NavObstacle : public Component {
 public:
  Vec3 center{0.0f};    // local offset, local units
  Vec3 size{1.0f};      // local units, full size

  /// Appends this obstacle's box at the entity's current pose.
  void AddTo(NavGeometry& geometry) const;
};

}  // namespace mf
