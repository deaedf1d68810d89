/*
 * Gathers triangles from walkable meshes, ground rectangles and obstacle boxes into three shared
 * arrays: vertices, indices and one walkable flag per triangle. Each append shifts its local
 * indices past the vertices already stored and adds matching flags, so shapes can be added in any
 * order. The final check walks those arrays and reports the first problem it meets as text.
 */
#include "platform/nav/NavGeometry.h"

#include <cmath>

namespace mf {

void NavGeometry::AddWalkableMesh(const std::vector<Vec3>& meshVertices,
                                  const std::vector<int>& meshIndices) {
  // Taken before the insert: with 4 vertices already stored, local index 2 becomes 6.
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), meshVertices.begin(), meshVertices.end());
  for (int i : meshIndices) indices.push_back(base + i);
  // The fill value reaches only the new entries; flags of earlier triangles stay as they were.
  walkable.resize(walkable.size() + meshIndices.size() / 3, 1);
}

void NavGeometry::AddGround(const Vec3& center, float sizeX, float sizeZ) {
  const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
  AddWalkableMesh({center + Vec3(-hx, 0, -hz), center + Vec3(-hx, 0, hz),
                   center + Vec3(hx, 0, hz), center + Vec3(hx, 0, -hz)},
                  {0, 1, 2, 0, 2, 3});
}

void NavGeometry::AddObstacleBox(const Vec3& center, const Vec3& halfExtents,
                                 const Quat& rotation) {
  const int base = static_cast<int>(vertices.size());
  // The bits of i pick the signs: i = 5 (binary 101) gives the corner +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? halfExtents.x : -halfExtents.x,
                      (i & 2) ? halfExtents.y : -halfExtents.y,
                      (i & 4) ? halfExtents.z : -halfExtents.z);
    vertices.push_back(center + rotation * corner);
  }
  // Two triangles per face; corner bit 0 = +x, bit 1 = +y, bit 2 = +z.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : kFaces) {
    for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(base + k);
  }
  walkable.resize(walkable.size() + 12, 0);
}

std::string NavGeometry::Validate() const {
  if (indices.empty()) return "the geometry has no triangles";
  // Checked before the flag count, since TriangleCount rounds down and would hide one or two
  // leftover indices.
  if (indices.size() % 3 != 0) {
    return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  }
  if (walkable.size() != TriangleCount()) {
    return "walkable flags: " + std::to_string(walkable.size()) + " for " +
           std::to_string(TriangleCount()) + " triangles";
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    // The negative test comes first because the cast would turn -1 into a huge number.
    if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size()) {
      return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
             ", outside the " + std::to_string(vertices.size()) + " vertices";
    }
  }
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vec3& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      return "vertex " + std::to_string(i) + " is not a finite position";
    }
  }
  bool anyWalkable = false;
  for (uint8_t w : walkable) anyWalkable = anyWalkable || w != 0;
  if (!anyWalkable) return "the geometry has no walkable triangle";
  return {};
}

}  // namespace mf
