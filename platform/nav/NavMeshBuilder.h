// Runs the voxel pipeline (rasterise, filter, erode, regions, contours, polygons, detail)
// over a triangle soup and hands back Detour tile data. Internal to the navigation module.
#pragma once

#include <string>

#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavGeometry.h"

namespace mf {

struct NavTileData {
  unsigned char* data = nullptr;  // Detour tile, owned until given to a dtNavMesh
  int size = 0;                   // bytes
  int polygons = 0;
};

class NavMeshBuilder {
 public:
  /// Builds one tile covering all of `geometry`. Returns false with `error` set on failure;
  /// on success the caller owns `out.data` (free with dtFree or hand to dtNavMesh).
  static bool Build(const NavGeometry& geometry, const NavBuildSettings& settings,
                    NavTileData& out, std::string& error);

  /// Empty when the settings can be built with, else what is wrong.
  [[nodiscard]] static std::string ValidateSettings(const NavBuildSettings& settings);
};

}  // namespace mf
