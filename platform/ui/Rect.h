// An axis-aligned rectangle on the screen, in pixels with the origin at the bottom left.
#pragma once

#include <algorithm>

#include "platform/math/Math.h"

namespace mf {

struct Rect {
  Vec2 min{0, 0};  // bottom-left corner, pixels
  Vec2 max{0, 0};  // top-right corner, pixels

  [[nodiscard]] Vec2 size() const { return max - min; }
  [[nodiscard]] Vec2 center() const { return (min + max) * 0.5f; }
  [[nodiscard]] float width() const { return max.x - min.x; }
  [[nodiscard]] float height() const { return max.y - min.y; }
  /// Edges included, so a tap on a shared border finds the element drawn on top.
  [[nodiscard]] bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// The overlap of two rectangles (empty: zero size at a corner).
  [[nodiscard]] Rect Intersect(const Rect& o) const {
    Rect r{glm::max(min, o.min), glm::min(max, o.max)};
    r.max = glm::max(r.max, r.min);
    return r;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace mf
