// A navigation mesh: the walkable area of a map, built once (per scene load) from a triangle
// soup, with nearest-point and path queries. One tile, sized for maps of some 60 × 60 world
// units. Not thread safe: queries share one search state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/log/Log.h"
#include "platform/math/Math.h"
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavGeometry.h"

namespace mf {

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;

  /// Builds the mesh from `geometry`. On bad input or a failed build, logs an error, returns
  /// false and keeps the mesh built before (if any). Crowds made on the previous mesh must be
  /// created again after a successful rebuild.
  bool Build(const NavGeometry& geometry, const NavBuildSettings& settings, Log& log);

  /// True once a build succeeded.
  [[nodiscard]] bool IsBuilt() const;
  /// Polygons of the built mesh (0 before a build).
  [[nodiscard]] int PolygonCount() const;
  /// Settings of the last successful build.
  [[nodiscard]] const NavBuildSettings& Settings() const;
  /// Counts successful builds; a crowd compares it to notice a rebuild.
  [[nodiscard]] uint32_t BuildGeneration() const;

  /// Nearest point on the mesh to `position` within the box of half size `extents` (world
  /// units) around it; empty when no walkable polygon lies in that box.
  [[nodiscard]] std::optional<Vec3> FindNearestPoint(const Vec3& position,
                                                     const Vec3& extents) const;
  /// True when `position` lies on the mesh (within a small vertical tolerance).
  [[nodiscard]] bool IsOnMesh(const Vec3& position) const;
  /// Corners of the shortest path from `from` to `to` (world units), both ends included.
  /// Ends off the mesh snap to it within `extents`; an unreachable `to` gives the path to
  /// the nearest reachable point. Empty when an end has no mesh nearby.
  [[nodiscard]] std::vector<Vec3> FindPath(const Vec3& from, const Vec3& to,
                                           const Vec3& extents = Vec3(2, 4, 2)) const;
  /// The same into `corners` (replaced), reusing its storage; false when it comes out empty.
  bool FindPath(const Vec3& from, const Vec3& to, const Vec3& extents, std::vector<Vec3>& corners) const;

  struct Impl;
  /// Engine-internal access for the crowd; not for game code.
  [[nodiscard]] Impl* Internal() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf
