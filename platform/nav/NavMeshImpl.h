// Inside a NavMesh: the Detour mesh and its query. Only the navigation module includes this.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/NavMesh.h"

namespace mf {

struct NavMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// The nearest-polygon answers for path ends asked before: walkers head for the same few
// waypoints over and over, and the answer for a point and a search box never changes on one
// mesh. Keyed by the exact bits of both; a clash just replaces the older answer.
struct NavEndCache {
  static constexpr size_t kSlots = 512;
  struct Slot {
    Vec3 at{0.0f};
    Vec3 extents{0.0f};
    dtPolyRef ref = 0;  // 0: empty
    Vec3 nearest{0.0f};
  };
  Slot slots[kSlots];

  static size_t SlotOf(const Vec3& at, const Vec3& extents);
  /// The cached answer for `at` within `extents`, else asks `query` (and keeps a found one).
  dtStatus Find(const dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& at, const Vec3& extents,
                dtPolyRef& ref, Vec3& nearest);
  void Clear();
};

struct NavMesh::Impl {
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
  dtQueryFilter filter;
  NavBuildSettings settings;
  uint32_t generation = 0;
  int polygons = 0;
  NavEndCache ends;  // for `query`'s mesh; cleared with every build
};

/// Polygon flag every walkable polygon carries (Detour's filter skips polygons without flags).
inline constexpr unsigned short kNavWalkFlag = 1;

}  // namespace mf
