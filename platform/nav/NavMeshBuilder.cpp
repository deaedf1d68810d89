/*
 * Turns a triangle soup into one Detour tile. The settings are converted to cells, triangles are
 * marked walkable by slope, and the marked soup passes through Recast's height field, regions,
 * contours and polygons, each stage reading the result of the one before. A failing stage ends the
 * build with a message, and the smart pointers free what was made so far. Build does not check the
 * settings itself and divides by the cell sizes, so they must have passed ValidateSettings first.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>

#include "platform/nav/NavMeshImpl.h"

namespace mf {
namespace {

// Larger grids are a sign of a wrong cell size or stray vertices, not of a real map.
constexpr long long kMaxGridCells = 2048LL * 2048LL;

// Collects Recast's own error lines so a failed build can say why.
class BuildContext : public rcContext {
 public:
  // Logging stays on so that doLog is called; only the timers are switched off.
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string lastError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Copies the text, since the message buffer does not outlive the call. A later error replaces
    // an earlier one.
    if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
  }
};

// One deleter serves all the Recast types: the overload is picked by pointer type, and each calls
// the matching free function.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using RcPtr = std::unique_ptr<T, RecastDeleter>;

// Returns false so that a stage can fail in one statement. Without a logged error the text is just
// "eroding failed", for example.
bool Fail(std::string& error, const std::string& step, const BuildContext& ctx) {
  error = step + " failed" + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
  return false;
}

}  // namespace

std::string NavMeshBuilder::ValidateSettings(const NavBuildSettings& s) {
  // Tested before each range, because a NaN compares false with everything and would pass a test
  // such as `v <= 0`.
  auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(s.cellSize) || s.cellSize <= 0) return "cellSize must be above 0";
  if (!finite(s.cellHeight) || s.cellHeight <= 0) return "cellHeight must be above 0";
  if (!finite(s.agentRadius) || s.agentRadius < 0) return "agentRadius must not be negative";
  // Recast needs a walkable height of 3 cells or more: a cell height of 0.25 asks for an agent of
  // at least 0.75. The cell height has already been checked here.
  if (!finite(s.agentHeight) || s.agentHeight < s.cellHeight * 3) {
    return "agentHeight must be at least 3 cell heights";
  }
  if (!finite(s.agentMaxClimb) || s.agentMaxClimb < 0) return "agentMaxClimb must not be negative";
  // Below 90 degrees the cosine used in Build stays above 0, so upright walls do not count as
  // ground.
  if (!finite(s.agentMaxSlope) || s.agentMaxSlope < 0 || s.agentMaxSlope >= 90) {
    return "agentMaxSlope must be in [0, 90) degrees";
  }
  if (!finite(s.minRegionArea) || s.minRegionArea < 0 || !finite(s.mergeRegionArea) ||
      s.mergeRegionArea < 0) {
    return "region areas must not be negative";
  }
  if (!finite(s.maxEdgeLength) || s.maxEdgeLength < 0 || !finite(s.maxEdgeError) ||
      s.maxEdgeError < 0) {
    return "edge length and error must not be negative";
  }
  if (!finite(s.detailSampleDistance) || s.detailSampleDistance < 0 ||
      !finite(s.detailMaxError) || s.detailMaxError < 0) {
    return "detail settings must not be negative";
  }
  return {};
}

bool NavMeshBuilder::Build(const NavGeometry& geometry, const NavBuildSettings& s,
                           NavTileData& out, std::string& error) {
  BuildContext ctx;
  // Needs at least one vertex, and reads the vertex array as packed x, y, z floats.
  const float* verts = &geometry.vertices[0].x;
  const int nverts = static_cast<int>(geometry.vertices.size());
  const int ntris = static_cast<int>(geometry.TriangleCount());

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounded against the agent, so the grid never promises more room than it needs: height 2 at
  // cell height 0.3 gives 7 cells, climb 0.5 gives 1, and radius 0.5 at cell size 0.2 gives 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // In cells; 0 leaves long edges unsplit.
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxEdgeError;
  // World area to cell count: an area of 2 with cells of 0.5 gives 2 / 0.25 = 8 cells.
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // The setting counts in cells: 6 at a cell size of 0.5 samples every 3 world units. Below 0.9
  // sampling is off.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailMaxError;
  // Bounds cover all vertices, even ones no triangle uses, so a single stray one can blow up the
  // grid.
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Widened before multiplying: 100000 x 100000 cells would overflow an int.
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells) {
    error = "the map spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
            " cells; raise cellSize or check for stray vertices";
    return false;
  }

  // Areas by slope; either winding counts, so flipped ground still walks.
  const float minUp = std::cos(s.agentMaxSlope * 3.14159265f / 180.0f);
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
  for (int t = 0; t < ntris; ++t) {
    // Triangles marked not walkable keep the null area but are still rasterised, so they block the
    // ground they cover.
    if (!geometry.walkable[static_cast<size_t>(t)]) continue;
    const Vec3& a = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3])];
    const Vec3& b = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 1])];
    const Vec3& c = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 2])];
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // `n.y / len` is the cosine of the tilt. With a limit of 45 degrees `minUp` is about 0.707: a
    // slope of 30 degrees (0.866) passes, one of 60 (0.5) does not. The length test keeps
    // degenerate triangles from dividing by zero.
    if (len > 1e-12f && std::abs(n.y) / len >= minUp) areas[static_cast<size_t>(t)] = RC_WALKABLE_AREA;
  }

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return Fail(error, "creating the height field", ctx);
  }
  if (!rcRasterizeTriangles(&ctx, verts, nverts, geometry.indices.data(), areas.data(), ntris,
                            *solid, cfg.walkableClimb)) {
    return Fail(error, "rasterising", ctx);
  }
  // Must come before the ledge filter: it makes low steps walkable again and would otherwise undo
  // spans the ledge filter had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    return Fail(error, "compacting the height field", ctx);
  }
  // The later stages read only the compact field, so the larger one is freed early.
  solid.reset();
  // Pulls the area in from walls and edges by the agent's radius, so that path queries can treat
  // the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(error, "eroding", ctx);
  // The region stage floods along these distances, so they must be computed first.
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, "the distance field", ctx);
  // The border is 0 because a single tile has no neighbours to overlap.
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return Fail(error, "building regions", ctx);
  }

  RcPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    return Fail(error, "building contours", ctx);
  }
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    return Fail(error, "building polygons", ctx);
  }
  // An empty mesh is no error to Recast; caught here, it gets a message that names likely causes.
  if (pmesh->npolys == 0) {
    error = "no walkable area is left (agent too large, obstacles cover everything, or too steep)";
    return false;
  }
  // Detour keeps vertex indices in 16 bits and refuses a tile this large.
  if (pmesh->nverts >= 0xffff) {
    error = "the mesh has too many vertices for one tile; raise cellSize";
    return false;
  }
  // Takes its heights from the compact field, which must therefore live until here.
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh)) {
    return Fail(error, "building the detail mesh", ctx);
  }
  // Span tops sit up to one cell above the surface they cover; lowering the mesh by a cell
  // lays it exactly onto ground at grid height (such as the lowest vertex of the map).
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;
  }

  // Holds pointers into `pmesh` and `dmesh`, so both must stay alive until the tile data is
  // created.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour takes these three in world units, unlike the cell counts in `cfg`.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  // Polygon vertices are stored as cell offsets from `bmin`, so lowering the bounds lowers them
  // all, in step with the detail vertices shifted above, which are world positions. With `bmin` at
  // 0 and cells of 0.25, a vertex one cell up lands at -0.25 + 0.25 = 0.
  params.bmin[1] -= cfg.ch;
  params.bmax[1] -= cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  // `out` is filled only from here on, so a failed build leaves it as it was passed in.
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    error = "creating the Detour tile failed";
    return false;
  }
  out.polygons = pmesh->npolys;
  return true;
}

}  // namespace mf
