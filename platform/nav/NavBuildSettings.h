// How a navigation mesh is voxelised and simplified. Lengths are world units unless said.
#pragma once

namespace mf {

struct NavBuildSettings {
  float cellSize = 0.2f;             // world units, horizontal voxel edge
  float cellHeight = 0.1f;           // world units, vertical voxel edge
  float agentRadius = 0.5f;          // world units; walkable area keeps this far from walls
  float agentHeight = 2.0f;          // world units of free space an agent needs overhead
  float agentMaxClimb = 0.4f;        // world units of step an agent can walk up
  float agentMaxSlope = 45.0f;       // degrees; steeper walkable triangles are dropped
  float minRegionArea = 0.5f;        // square world units; smaller islands are dropped
  float mergeRegionArea = 8.0f;      // square world units; smaller regions merge into neighbours
  float maxEdgeLength = 12.0f;       // world units; longer border edges are split (0 = never)
  float maxEdgeError = 1.3f;         // world units a simplified border may stray
  float detailSampleDistance = 6.0f; // cells between height samples (0 = no detail samples)
  float detailMaxError = 1.0f;       // cells of height a detail mesh may stray
};

}  // namespace mf
