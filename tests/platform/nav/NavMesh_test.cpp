/*
 * Checks what NavMesh builds from triangles and how it answers queries about points and paths. The
 * fixture tests share one recipe, a ground with a box in the middle, and probe points on either
 * side of the expected edges. The build tests make their own geometry and check which input is
 * refused, with what message, and that a refusal leaves the earlier mesh usable. Expected edges
 * allow for erosion by the agent radius, rounded to whole cells.
 */
#include "platform/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/platform/nav/NavTestMaps.h"

namespace mf {
namespace {

using navtest::BuildOrFail;
using navtest::GroundWithBox;
using navtest::InsideBox;
using navtest::kBoxHalf;

class NavMeshTest : public ::testing::Test {
 protected:
  // Must stay above the mesh, whose initializer logs to it.
  Log log;
  NavMesh mesh = BuildOrFail(GroundWithBox(), log);
};

TEST_F(NavMeshTest, TheBoxCutsAHoleKeptAnAgentRadiusAway) {
  EXPECT_TRUE(mesh.IsBuilt());
  EXPECT_GT(mesh.PolygonCount(), 0);
  const float r = NavBuildSettings{}.agentRadius;
  EXPECT_FALSE(mesh.IsOnMesh(Vec3(0, 0, 0)));
  // The box is centred at height 1 with a half height of 1, so its top is at y = 2.
  EXPECT_FALSE(mesh.IsOnMesh(Vec3(0, 2, 0))) << "the box top must not be walkable";
  // With the radius of 0.5 this probes x = 3.25, inside the eroded margin, and the next line x =
  // 3.9, past the radius plus two cells of 0.2.
  EXPECT_FALSE(mesh.IsOnMesh(Vec3(kBoxHalf + r * 0.5f, 0, 0)));
  EXPECT_TRUE(mesh.IsOnMesh(Vec3(kBoxHalf + r + 0.4f, 0, 0)));
  EXPECT_TRUE(mesh.IsOnMesh(Vec3(-15, 0, 15)));
  EXPECT_FALSE(mesh.IsOnMesh(Vec3(19.9f, 0, 0))) << "the map border is eroded too";
}

TEST_F(NavMeshTest, PathGoesAroundTheBox) {
  const std::vector<Vec3> path = mesh.FindPath(Vec3(-10, 0, 0), Vec3(10, 0, 0));
  // Start, end and at least one corner between them.
  ASSERT_GE(path.size(), 3u) << "a straight line would cross the box";
  EXPECT_NEAR(glm::distance(path.front(), Vec3(-10, 0, 0)), 0, 0.01f);
  EXPECT_NEAR(glm::distance(path.back(), Vec3(10, 0, 0)), 0, 0.01f);
  for (size_t i = 1; i < path.size(); ++i) {
    // Samples every fiftieth of the segment, so on a leg of 10 units the probes are 0.2 apart, far
    // less than the box's width of 6.
    for (float t = 0; t <= 1; t += 0.02f) {
      const Vec3 p = glm::mix(path[i - 1], path[i], t);
      ASSERT_FALSE(InsideBox(p)) << "segment " << i << " at t " << t;
    }
  }
}

TEST_F(NavMeshTest, PathEndsOffTheMeshOrNotFound) {
  // Out-of-range goal: the path still ends on the mesh.
  const std::vector<Vec3> toBox = mesh.FindPath(Vec3(-10, 0, 0), Vec3(0, 0, 0), Vec3(5, 2, 5));
  ASSERT_FALSE(toBox.empty());
  // The goal is the box's centre. The hole's edge is about 3.7 away, within the search extents of
  // 5, so the path ends there instead of failing.
  EXPECT_TRUE(mesh.IsOnMesh(toBox.back()));
  // The default extents do not reach the 80 units back to the ground, so no goal is found and the
  // path is empty.
  EXPECT_TRUE(mesh.FindPath(Vec3(-10, 0, 0), Vec3(100, 0, 0)).empty());
  EXPECT_TRUE(NavMesh{}.FindPath(Vec3(0), Vec3(1, 0, 0)).empty());
}

TEST_F(NavMeshTest, NearestPointTable) {
  struct Case {
    const char* what;
    Vec3 query, extents;
    bool found;
    Vec3 expected;
    float tolerance;
  };
  const Case cases[] = {
      {"on the mesh: itself", Vec3(-10, 0, 5), Vec3(1), true, Vec3(-10, 0, 5), 0.01f},
      {"above the mesh: dropped onto it", Vec3(-10, 1.5f, 5), Vec3(1, 2, 1), true,
       Vec3(-10, 0, 5), 0.01f},
      {"past the border: pulled to it", Vec3(25, 0, 3), Vec3(8, 2, 8), true, Vec3(navtest::kBorder, 0, 3), navtest::kEdgeTolerance},
      {"inside the box: to the hole's edge", Vec3(kBoxHalf - 0.5f, 0, 0), Vec3(4, 2, 4), true,
       Vec3(navtest::kHoleEdge, 0, 0), navtest::kEdgeTolerance},
      {"too far for the extents", Vec3(40, 0, 0), Vec3(2), false, Vec3(0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Vec3> p = mesh.FindNearestPoint(c.query, c.extents);
    // Fatal on a mismatch; when nothing is expected or found, `expected` and `tolerance` are not
    // read.
    ASSERT_EQ(p.has_value(), c.found);
    if (p) {
      EXPECT_LE(glm::distance(*p, c.expected), c.tolerance) << p->x << " " << p->y << " " << p->z;
    }
  }
}

TEST(NavMeshBuild, BadInputIsRefusedWithAReasonAndKeepsTheOldMesh) {
  const NavGeometry good = GroundWithBox();
  // Applies one change to a copy, so a case differs from the good geometry in a single respect and
  // `good` stays intact for the rebuild in the loop.
  auto with = [&](auto change) {
    NavGeometry g = good;
    change(g);
    return g;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    NavGeometry geometry;
    NavBuildSettings settings;
    // A fragment that must occur in the last log line, so a case fails if the input is refused for
    // another reason.
    const char* reason;
  };
  // The last two cases have well-formed numbers: a vertex at -1e6 with cells of 0.2 would need a
  // grid five million cells wide, and a radius of 25 erodes a ground whose half width is 20 down
  // to nothing.
  const Case cases[] = {
      {"no triangles", NavGeometry{}, {}, "no triangles"},
      {"loose index", with([](NavGeometry& g) { g.indices.push_back(0); }), {}, "multiple of 3"},
      {"index out of range", with([](NavGeometry& g) { g.indices[4] = 99; }), {}, "outside"},
      {"negative index", with([](NavGeometry& g) { g.indices[0] = -1; }), {}, "outside"},
      {"flags short", with([](NavGeometry& g) { g.walkable.pop_back(); }), {}, "walkable flags"},
      {"NaN vertex", with([&](NavGeometry& g) { g.vertices[2].y = nan; }), {}, "finite"},
      {"nothing walkable", with([](NavGeometry& g) { g.walkable.assign(g.walkable.size(), 0); }),
       {}, "no walkable"},
      {"zero cell size", good, NavBuildSettings{.cellSize = 0}, "cellSize"},
      {"NaN radius", good, NavBuildSettings{.agentRadius = nan}, "agentRadius"},
      {"vertical slope", good, NavBuildSettings{.agentMaxSlope = 90}, "agentMaxSlope"},
      {"stray far vertex", with([](NavGeometry& g) { g.vertices[0].x = -1e6f; }), {}, "cells"},
      {"agent wider than the map", good, NavBuildSettings{.agentRadius = 25}, "no walkable area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new log and mesh for each case, so an earlier message or failure cannot satisfy a later
    // one.
    Log log;
    NavMesh mesh = BuildOrFail(good, log);
    const uint32_t generation = mesh.BuildGeneration();
    EXPECT_FALSE(mesh.Build(c.geometry, c.settings, log));
    // Must be fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().level, LogLevel::Error);
    EXPECT_NE(log.Lines().back().text.find(c.reason), std::string::npos) << log.Lines().back().text;
    EXPECT_TRUE(mesh.IsBuilt());
    // An unchanged generation means the refused build does not count as a rebuild.
    EXPECT_EQ(mesh.BuildGeneration(), generation);
    EXPECT_FALSE(mesh.FindPath(Vec3(-10, 0, 0), Vec3(10, 0, 0)).empty());
  }
}

TEST(NavMeshBuild, SurfacesBySlopeEitherWinding) {
  struct Case {
    const char* what;
    float riseDegrees;
    bool flipped;
    bool walkable;
  };
  const Case cases[] = {
      {"flat", 0, false, true},
      {"flat, wound the other way", 0, true, true},
      {"gentle ramp", 20, false, true},
      {"gentle ramp, flipped", 20, true, true},
      {"too steep", 60, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The quad is 10 units long in x, so its far edge rises by tan(angle) * 10: 3.64 at 20° and
    // 17.3 at 60°.
    const float rise = std::tan(glm::radians(c.riseDegrees)) * 10.0f;
    NavGeometry g;
    std::vector<int> idx = {0, 1, 2, 0, 2, 3};
    // Swapping the last two indices of each triangle turns the normals from up to down; the slope
    // must be judged the same either way.
    if (c.flipped) idx = {0, 2, 1, 0, 3, 2};
    g.AddWalkableMesh({Vec3(-5, 0, -5), Vec3(-5, 0, 5), Vec3(5, rise, 5), Vec3(5, rise, -5)}, idx);
    Log log;
    NavMesh mesh;
    // On the steep quad no walkable surface is left, so the build itself fails.
    EXPECT_EQ(mesh.Build(g, {}, log), c.walkable);
    if (c.walkable) {
      // x = 0 is the middle of the ramp, where the surface is at half the rise.
      EXPECT_TRUE(mesh.IsOnMesh(Vec3(0, rise * 0.5f, 0)));
    }
  }
}

}  // namespace
}  // namespace mf
