// Marks walkable ground for the navigation mesh: the top face of a box of `size` (full edge
// lengths, local units, scaled by the entity) centred on the entity's world position and
// turned with it. A flat plane has size.y = 0. Read when the mesh is built (scene load).
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace mf {

struct NavGeometry;

class NavWalkable : public Component {
 public:
  Vec3 size{10.0f, 0.0f, 10.0f};  // local units, full size

  /// Appends this ground's walkable triangles at the entity's current pose.
  void AddTo(NavGeometry& geometry) const;
};

}  // namespace mf
