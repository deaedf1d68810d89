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

struct NavMesh::Impl {
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
  dtQueryFilter filter;
  NavBuildSettings settings;
  uint32_t generation = 0;
  int polygons = 0;
};

/// Polygon flag every walkable polygon carries (Detour's filter skips polygons without flags).
inline constexpr unsigned short kNavWalkFlag = 1;

}  // namespace mf
