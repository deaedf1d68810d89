// Vertex and index data of the renderer's built-in shapes, built once on the CPU.
#pragma once

#include <cstdint>
#include <vector>

#include "app/window/RenderFrame.h"

namespace mf::gfx {

struct ShapeVertex {
  Vec3 position;  // object space
  Vec3 normal;    // unit, outward
  // Direction an outline shell pushes this vertex: the sum of the distinct face normals that
  // meet at its position, so every face moves out by the same distance and corners stay closed.
  Vec3 outlineNormal;
};

struct ShapeMesh {
  std::vector<ShapeVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

class ShapeMeshes {
 public:
  /// Levels of detail of the round shapes; 0 is the finest. Boxes and planes have one look.
  static constexpr int kLevels = 3;

  /// The triangles of `shape` at the sizes documented on MeshShape, at detail `level`.
  [[nodiscard]] static ShapeMesh Build(MeshShape shape, int level = 0);
  /// The level for a mesh about `pixels` across on the screen.
  [[nodiscard]] static int LevelFor(float pixels);
  /// Half the extent of `shape` in X and Z before scaling (world units), for shadow blobs.
  [[nodiscard]] static float FootprintRadius(MeshShape shape);
};

}  // namespace mf::gfx
