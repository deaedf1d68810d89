// The triangle soup a navigation mesh is built from: walkable surfaces (ground, ramps) and
// obstacles that cut holes into them. Positions are world units, +Y up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace mf {

struct NavGeometry {
  /// Corner positions, world units.
  std::vector<Vec3> vertices;
  /// Three vertex indices per triangle; either winding is accepted.
  std::vector<int> indices;
  /// One flag per triangle: 1 = a surface agents may stand on (if not too steep), 0 = an
  /// obstacle (never walkable; its volume blocks whatever lies under it).
  std::vector<uint8_t> walkable;

  /// Appends a walkable mesh; `meshIndices` index into `meshVertices` (three per triangle).
  void AddWalkableMesh(const std::vector<Vec3>& meshVertices, const std::vector<int>& meshIndices);
  /// Appends a flat walkable rectangle centred on `center`, `sizeX` × `sizeZ` world units.
  void AddGround(const Vec3& center, float sizeX, float sizeZ);
  /// Appends a solid box obstacle: all 12 triangles of the box are non-walkable.
  /// `halfExtents` in world units, `rotation` about the box centre.
  void AddObstacleBox(const Vec3& center, const Vec3& halfExtents,
                      const Quat& rotation = kIdentityRotation);

  /// Number of triangles (indices / 3).
  [[nodiscard]] size_t TriangleCount() const { return indices.size() / 3; }
  /// Empty when the soup is well formed, else what is wrong with it (for the log).
  [[nodiscard]] std::string Validate() const;
};

}  // namespace mf
