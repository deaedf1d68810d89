// During a copy: maps each object of the source hierarchy to its copy; anything outside
// the copied hierarchy maps to itself.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace mf {

class CopyRemap {
 public:
  explicit CopyRemap(const std::vector<std::pair<const Object*, Object*>>& map) : map_(map) {}
  [[nodiscard]] Object* Map(Object* o) const {
    for (const auto& [from, to] : map_)
      if (from == o) return to;
    return o;
  }

 private:
  const std::vector<std::pair<const Object*, Object*>>& map_;
};

}  // namespace mf
