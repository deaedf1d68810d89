// The reference scene's lane, shared by the battle and enemy-path benchmarks: four rows at
// these z, joined at alternating ends, with walls between them.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/physics/BoxCollider.h"

namespace mf::bench {

inline constexpr float kRowZ[] = {-15, -5, 5, 15};
inline constexpr float kRowEnd = 11;  // rows run from x = -11 to 11: 4 × 22 m + 3 × 10 m = 118 m

// 36 points along the lane, the first at its start, the last at its end, `offset` world units
// off its middle (toward +x in the turns and +z along the rows).
inline std::vector<Vec3> LanePoints(float offset) {
  std::vector<Vec3> corners;
  for (int r = 0; r < 4; ++r) {
    const float from = r % 2 == 0 ? -kRowEnd : kRowEnd;
    corners.push_back(Vec3(from + offset, 0, kRowZ[r] + offset));
    corners.push_back(Vec3(-from + offset, 0, kRowZ[r] + offset));
  }
  float length = 0;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  std::vector<Vec3> points;
  const int n = 36;
  for (int k = 0; k < n; ++k) {
    float want = length * float(k) / float(n - 1);
    for (size_t i = 1; i < corners.size(); ++i) {
      const float seg = glm::distance(corners[i - 1], corners[i]);
      if (want <= seg || i + 1 == corners.size()) {
        points.push_back(corners[i - 1] + (corners[i] - corners[i - 1]) * std::min(want / seg, 1.0f));
        break;
      }
      want -= seg;
    }
  }
  return points;
}

// The 40 × 40 m ground box and the three 2 m walls between the rows, each open at the end where
// the lane turns; returns the wall tops, every 2 m, where the units' still boxes stand.
inline std::vector<Vec3> BuildGroundAndWalls(World& w) {
  Entity& ground = w.CreateEntity("Ground");
  ground.AddComponent<NavWalkable>().size = Vec3(40, 0, 40);
  auto& groundBox = ground.AddComponent<BoxCollider>();
  groundBox.size = Vec3(40, 1, 40);
  groundBox.center = Vec3(0, -0.5f, 0);
  std::vector<Vec3> wallTops;
  for (int k = 0; k < 3; ++k) {
    const float z = (kRowZ[k] + kRowZ[k + 1]) / 2;
    const float openX = k % 2 == 0 ? 1.0f : -1.0f;
    Entity& wall = w.CreateEntity("Wall");
    wall.transform().SetPosition(Vec3(-openX * 4, 1, z));
    wall.AddComponent<NavObstacle>().size = Vec3(32, 2, 1);
    wall.AddComponent<BoxCollider>().size = Vec3(32, 2, 1);
    for (int i = 0; i < 16; ++i) wallTops.push_back(Vec3(-openX * 4 - 15 + 2 * float(i), 2, z));
  }
  return wallTops;
}

// The point `along` world units down `lane` (its end when past it) into `at`; returns the index
// of the waypoint the enemy walks to from there.
inline size_t PointAlong(const std::vector<Ref<Entity>>& lane, float along, Vec3& at) {
  size_t next = 1;
  at = lane.back()->transform().position();
  for (; next < lane.size(); ++next) {
    const Vec3 a = lane[next - 1]->transform().position(), b = lane[next]->transform().position();
    const float seg = glm::distance(a, b);
    if (along <= seg) {
      at = a + (b - a) * (seg > 0 ? along / seg : 0.0f);
      break;
    }
    along -= seg;
  }
  return std::min(next, lane.size() - 1);
}

}  // namespace mf::bench
