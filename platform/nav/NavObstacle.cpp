/*
 * Exposes the box's fields to reflection and adds the box, posed by its entity, to the navigation
 * geometry.
 */
#include "platform/nav/NavObstacle.h"

#include "platform/core/Reflect.h"
#include "platform/nav/NavGeometry.h"

namespace mf {

MF_TYPE(NavObstacle, mf::Component) {
  t.Field("center", &NavObstacle::center);
  t.Field("size", &NavObstacle::size);
  t.Check("size", "sizes >= 0", [](const NavObstacle& o) { return o.size.x >= 0 && o.size.y >= 0 && o.size.z >= 0; });
}

void NavObstacle::AddTo(NavGeometry& geometry) const {
  const Transform& t = transform();
  const Vec3 scale = t.lossyScale();
  // Passed as half sizes: size 2 at scale 3 gives 3.
  geometry.AddObstacleBox(t.TransformPoint(center), size * scale * 0.5f, t.rotation());
}

}  // namespace mf
