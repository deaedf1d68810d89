#include "app/window/ShapeMeshes.h"

#include <gtest/gtest.h>

#include <string>

namespace mf::gfx {
namespace {

struct ShapeCase {
  MeshShape shape;
  const char* name;
  Vec3 min, max;  // expected bounds
};

const ShapeCase kShapes[] = {
    {MeshShape::Box, "Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshShape::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshShape::Capsule, "Capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {MeshShape::Cylinder, "Cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {MeshShape::Plane, "Plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
};

TEST(ShapeMeshes, EveryShapeHasItsDocumentedSizeAndValidTrianglesAtEveryLevel) {
  for (const ShapeCase& c : kShapes)
    for (int level = 0; level < ShapeMeshes::kLevels; ++level) {
      SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(level));
      const ShapeMesh m = ShapeMeshes::Build(c.shape, level);
      ASSERT_FALSE(m.vertices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);
      Vec3 lo(1e9f), hi(-1e9f);
      for (const ShapeVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      }
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], c.min[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(hi[a], c.max[a], 1e-4f) << "axis " << a;
      }
      for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
      // No degenerate triangle: a zero-area sliver would light as black.
      for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                   cc = m.vertices[m.indices[t + 2]].position;
        EXPECT_GT(glm::length(glm::cross(b - a, cc - a)), 1e-7f) << "triangle " << t / 3;
      }
    }
}

// The renderer drops the faces turned away from the camera, so every triangle must run
// counter-clockwise seen from outside (its corners' normals), or a part of the shape vanishes.
TEST(ShapeMeshes, EveryTriangleRunsCounterClockwiseSeenFromOutside) {
  for (const ShapeCase& c : kShapes)
    for (int level = 0; level < ShapeMeshes::kLevels; ++level) {
      SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(level));
      const ShapeMesh m = ShapeMeshes::Build(c.shape, level);
      for (size_t t = 0; t < m.indices.size(); t += 3) {
        const ShapeVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                          &cc = m.vertices[m.indices[t + 2]];
        const Vec3 facing = glm::cross(b.position - a.position, cc.position - a.position);
        EXPECT_GT(glm::dot(facing, a.normal + b.normal + cc.normal), 0.0f) << "triangle " << t / 3;
      }
    }
}

TEST(ShapeMeshes, CoarserLevelsOfRoundShapesHaveFewerTriangles) {
  for (MeshShape s : {MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder})
    for (int level = 1; level < ShapeMeshes::kLevels; ++level)
      EXPECT_LT(ShapeMeshes::Build(s, level).indices.size(), ShapeMeshes::Build(s, level - 1).indices.size())
          << "shape " << int(s) << " level " << level;
  // A mesh filling much of the screen gets the finest level, a speck the coarsest.
  EXPECT_EQ(ShapeMeshes::LevelFor(300), 0);
  EXPECT_EQ(ShapeMeshes::LevelFor(4), ShapeMeshes::kLevels - 1);
}

TEST(ShapeMeshes, NormalsPointOutwardFromTheAxis) {
  for (const ShapeCase& c : kShapes) {
    if (c.shape == MeshShape::Plane) continue;
    SCOPED_TRACE(c.name);
    for (const ShapeVertex& v : ShapeMeshes::Build(c.shape).vertices) {
      // The nearest point of the shape's core (a segment on Y for capsules) lies inward.
      const float coreHalf = c.shape == MeshShape::Capsule ? 0.5f : 0.0f;
      const Vec3 core(0, glm::clamp(v.position.y, -coreHalf, coreHalf), 0);
      const Vec3 out = v.position - core;
      if (glm::length(out) < 1e-4f) continue;  // cap centres
      EXPECT_GE(glm::dot(v.normal, out), -1e-4f);
    }
  }
}

TEST(ShapeMeshes, OutlineNormalsMoveEveryFaceOutByTheSameDistance) {
  // A box shell pushed by its outline normals must stay a closed box one unit larger per face:
  // each vertex moves exactly 1 along every face normal that meets there.
  for (MeshShape s : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere}) {
    for (const ShapeVertex& v : ShapeMeshes::Build(s).vertices)
      EXPECT_NEAR(glm::dot(v.outlineNormal, v.normal), 1.0f, 1e-4f)
          << "shape " << int(s) << " at " << v.position.x << "," << v.position.y << "," << v.position.z;
  }
  const ShapeMesh box = ShapeMeshes::Build(MeshShape::Box);
  for (const ShapeVertex& v : box.vertices)
    EXPECT_NEAR(glm::length(v.outlineNormal), std::sqrt(3.0f), 1e-4f);  // corners: three faces
}

}  // namespace
}  // namespace mf::gfx
