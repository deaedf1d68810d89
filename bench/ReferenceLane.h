// The reference scene's lane, shared by the battle and enemy-path benchmarks: four rows at
// these z, joined at alternating ends, with walls between them.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/math/Math.h"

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

}  // namespace mf::bench
