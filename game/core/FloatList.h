// A designer list of 32-bit floats (price multipliers, tier weights, goal multipliers).
#pragma once

#include <vector>

#include "platform/core/ConfigAsset.h"

namespace mf {

class FloatList : public ConfigAsset {
 public:
  std::vector<float> values;  // read unguarded by index: never empty

  /// values[Clamp(i, 0, count - 1)]; the list must not be empty.
  [[nodiscard]] float Clamped(int i) const;
};

}  // namespace mf
