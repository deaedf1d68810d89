/*
 * Turns a box's top face into two walkable triangles for the mesh build.
 */
#include "platform/nav/NavWalkable.h"

#include "platform/core/Reflect.h"
#include "platform/nav/NavGeometry.h"

namespace mf {

MF_TYPE(NavWalkable, mf::Component) {
  t.Field("size", &NavWalkable::size);
  t.Check("size", "sizes >= 0", [](const NavWalkable& w) { return w.size.x >= 0 && w.size.y >= 0 && w.size.z >= 0; });
}

void NavWalkable::AddTo(NavGeometry& geometry) const {
  const Transform& t = transform();
  // Size 10 at scale 2 gives half 10, so corners lie 20 apart.
  const Vec3 half = size * t.lossyScale() * 0.5f;
  const Quat r = t.rotation();
  const Vec3 c = t.position();
  std::vector<Vec3> corners;
  for (const Vec3 local : {Vec3(-half.x, half.y, -half.z), Vec3(half.x, half.y, -half.z),
                           Vec3(half.x, half.y, half.z), Vec3(-half.x, half.y, half.z)})
    corners.push_back(c + r * local);
  // This winding makes both triangles' normals point along the box's local +Y.
  geometry.AddWalkableMesh(corners, {0, 2, 1, 0, 3, 2});
}

}  // namespace mf
