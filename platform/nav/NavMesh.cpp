/*
 * Turns triangle geometry into a one-tile Detour mesh and answers nearest-point and path questions
 * on it. Build puts the tile, mesh and query together in locals and moves them into impl_ once all
 * have succeeded, so a failed build leaves the old mesh working. A path takes three steps: snap
 * both ends to polygons, find the chain of polygons between them, then pull a straight line of
 * corners through it. Goal ends go through a cache whose polygon refs hold for one mesh. Const
 * queries still write to the shared Detour query and that cache.
 */
#include "platform/nav/NavMesh.h"

#include <DetourAlloc.h>

#include <cstring>

#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshImpl.h"

namespace mf {
namespace {

constexpr int kMaxQueryNodes = 2048;
// Bounds both the polygon chain and the corners. Detour cuts a longer chain short yet reports
// success, so FindPath then treats it like a partial path.
constexpr int kMaxPathPolys = 256;

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

}  // namespace

size_t NavEndCache::SlotOf(const Vec3& at, const Vec3& extents) {
  uint32_t w[6];
  std::memcpy(w, &at, sizeof(Vec3));
  std::memcpy(w + 3, &extents, sizeof(Vec3));
  uint64_t h = 1469598103934665603ull;
  for (uint32_t x : w) h = (h ^ x) * 1099511628211ull;
  // Folding high bits down matters because the low 9 bits pick one of 512 slots, and multiplying
  // never carries high bits downward. Floats such as 1.0 and 2.0 have zeros in their low bits, so
  // without the fold they would share one slot.
  return size_t(h ^ (h >> 29)) % kSlots;
}

dtStatus NavEndCache::Find(const dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& at,
                           const Vec3& extents, dtPolyRef& ref, Vec3& nearest) {
  Slot& s = slots[SlotOf(at, extents)];
  if (s.ref != 0 && SameBits(s.at, at) && SameBits(s.extents, extents)) {
    ref = s.ref;
    nearest = s.nearest;
    return DT_SUCCESS;
  }
  const dtStatus status = query.findNearestPoly(&at.x, &extents.x, &filter, &ref, &nearest.x);
  // A miss is not kept, since ref 0 marks an empty slot; asking again for a point off the mesh
  // repeats the search.
  if (dtStatusSucceed(status) && ref != 0) s = Slot{at, extents, ref, nearest};
  return status;
}

void NavEndCache::Clear() {
  for (Slot& s : slots) s = Slot{};
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {
  impl_->filter.setIncludeFlags(kNavWalkFlag);
  impl_->filter.setExcludeFlags(0);
}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings, Log& log) {
  if (std::string bad = geometry.Validate(); !bad.empty()) {
    log.Error("NavMesh.Build: bad geometry: " + bad);
    return false;
  }
  if (std::string bad = NavMeshBuilder::ValidateSettings(settings); !bad.empty()) {
    log.Error("NavMesh.Build: bad settings: " + bad);
    return false;
  }
  NavTileData tile;
  std::string error;
  if (!NavMeshBuilder::Build(geometry, settings, tile, error)) {
    log.Error("NavMesh.Build: " + error);
    return false;
  }

  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
  // With DT_TILE_FREE_DATA a successful init makes the mesh owner of the tile, so the later
  // failure exits need no dtFree: the mesh frees it.
  if (!mesh || dtStatusFailed(mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
    dtFree(tile.data);  // not adopted by the mesh
    log.Error("NavMesh.Build: the Detour mesh refused the tile");
    return false;
  }
  std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) {
    log.Error("NavMesh.Build: the path query could not be set up");
    return false;
  }
  // Query first: it points into the old mesh.
  impl_->query = std::move(query);
  impl_->mesh = std::move(mesh);
  impl_->settings = settings;
  impl_->polygons = tile.polygons;
  // Cached polygon refs name polygons of the replaced mesh and must not reach the new query.
  impl_->ends.Clear();
  ++impl_->generation;
  return true;
}

// A moved-from NavMesh has a null impl_ and counts as not built.
bool NavMesh::IsBuilt() const { return impl_ && impl_->mesh != nullptr; }
int NavMesh::PolygonCount() const { return IsBuilt() ? impl_->polygons : 0; }
const NavBuildSettings& NavMesh::Settings() const { return impl_->settings; }
uint32_t NavMesh::BuildGeneration() const { return impl_ ? impl_->generation : 0; }

std::optional<Vec3> NavMesh::FindNearestPoint(const Vec3& position, const Vec3& extents) const {
  if (!IsBuilt()) return std::nullopt;
  dtPolyRef ref = 0;
  Vec3 nearest;
  // Detour reports success even when the box holds no polygon, so ref is tested as well.
  if (dtStatusFailed(impl_->query->findNearestPoly(&position.x, &extents.x, &impl_->filter, &ref,
                                                   &nearest.x)) ||
      ref == 0) {
    return std::nullopt;
  }
  return nearest;
}

bool NavMesh::IsOnMesh(const Vec3& position) const {
  if (!IsBuilt()) return false;
  constexpr float kSlack = 0.02f;  // world units; points on a border edge count as on
  const Vec3 extents(kSlack, impl_->settings.agentMaxClimb + impl_->settings.cellHeight, kSlack);
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (dtStatusFailed(impl_->query->findNearestPoly(&position.x, &extents.x, &impl_->filter, &ref,
                                                   &nearest.x)) ||
      ref == 0) {
    return false;
  }
  // Detour picks polygons by their bounding boxes, so the nearest point can lie outside the search
  // box. Offsets of 0.01 in x and z give 0.014 and pass; 0.02 in both gives 0.028 and fails.
  const Vec2 d(nearest.x - position.x, nearest.z - position.z);
  return glm::length(d) <= kSlack;
}

std::vector<Vec3> NavMesh::FindPath(const Vec3& from, const Vec3& to, const Vec3& extents) const {
  std::vector<Vec3> corners;
  FindPath(from, to, extents, corners);
  return corners;
}

bool NavMesh::FindPath(const Vec3& from, const Vec3& to, const Vec3& extents, std::vector<Vec3>& corners) const {
  corners.clear();
  if (!IsBuilt()) return false;
  dtNavMeshQuery& q = *impl_->query;
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, end;
  // The start is looked up afresh while the goal goes through the cache, where repeated goals cost
  // no search.
  if (dtStatusFailed(q.findNearestPoly(&from.x, &extents.x, &impl_->filter, &startRef, &start.x)) ||
      dtStatusFailed(impl_->ends.Find(q, impl_->filter, to, extents, endRef, end)) ||
      startRef == 0 || endRef == 0) {
    return false;
  }
  dtPolyRef polys[kMaxPathPolys];
  int polyCount = 0;
  if (dtStatusFailed(q.findPath(startRef, endRef, &start.x, &end.x, &impl_->filter, polys,
                                &polyCount, kMaxPathPolys)) ||
      polyCount == 0) {
    return false;
  }
  // A partial path ends in the reachable polygon nearest the goal: aim at its closest point.
  if (polys[polyCount - 1] != endRef) {
    q.closestPointOnPoly(polys[polyCount - 1], &end.x, &end.x, nullptr);
  }
  // Detour writes the corners as plain floats into this storage, so it needs full size first.
  // Shrinking afterwards keeps the capacity for the caller's next path.
  corners.resize(kMaxPathPolys);
  int cornerCount = 0;
  if (dtStatusFailed(q.findStraightPath(&start.x, &end.x, polys, polyCount, &corners[0].x,
                                        nullptr, nullptr, &cornerCount, kMaxPathPolys))) {
    corners.clear();
    return false;
  }
  corners.resize(static_cast<size_t>(cornerCount));
  return !corners.empty();
}

}  // namespace mf
