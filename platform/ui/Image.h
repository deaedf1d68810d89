// An image of the interface: a coloured rectangle, optionally filled part-way.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace mf {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  FillMethod fillMethod = FillMethod::None;
  std::string sprite;  // an icon drawn instead of the rectangle (IconNames.h); "" = plain rectangle
  bool raycastTarget = true;  // blocks touches to what lies below (see UISystem)

  [[nodiscard]] float fillAmount() const { return fillAmount_; }
  /// Kept within [0, 1]; NaN reads as 0.
  void SetFillAmount(float f) { fillAmount_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

 private:
  friend struct ImageFields;
  float fillAmount_ = 1;
};

}  // namespace mf
