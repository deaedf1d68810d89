// Small maps shared by the navigation tests: a 40 × 40 ground with a box in the middle.
#pragma once

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/nav/NavMesh.h"

namespace mf::navtest {

inline constexpr float kBoxHalf = 3.0f;  // world units, half footprint of the middle box
// Where the walkable area ends with the default agent radius (0.5): erosion rounds up to whole
// cells, so the edge lies a radius plus up to two cells (0.2 each) inward.
inline constexpr float kBorder = 20.0f - 0.5f - 0.2f;
inline constexpr float kHoleEdge = kBoxHalf + 0.5f + 0.2f;
inline constexpr float kEdgeTolerance = 0.25f;

inline NavGeometry GroundWithBox() {
  NavGeometry g;
  g.AddGround(Vec3(0), 40, 40);
  g.AddObstacleBox(Vec3(0, 1, 0), Vec3(kBoxHalf, 1, kBoxHalf));
  return g;
}

/// True when `p` stands on the box's footprint (the agent's centre inside the box).
inline bool InsideBox(const Vec3& p) {
  return std::abs(p.x) < kBoxHalf && std::abs(p.z) < kBoxHalf;
}

inline NavMesh BuildOrFail(const NavGeometry& g, Log& log, const NavBuildSettings& s = {}) {
  NavMesh mesh;
  EXPECT_TRUE(mesh.Build(g, s, log)) << (log.Lines().empty() ? "" : log.Lines().back().text);
  return mesh;
}

}  // namespace mf::navtest
