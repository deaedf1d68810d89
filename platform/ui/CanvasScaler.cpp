/*
 * Computes a canvas's scale factor by blending the width and height ratios as logarithms, and
 * registers the two settings with their valid ranges.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/ui/UISystem.h"

namespace mf {

void CanvasScaler::OnEnable() { UISystem::MarkChanged(); }

void CanvasScaler::OnDisable() { UISystem::MarkChanged(); }

float CanvasScaler::ScaleFactor(Vec2 screen) const {
  // Written as negated comparisons so that NaN also ends here with scale 1; zero or negative sizes
  // would break the division or the logarithm.
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
  // NaN is tested first because std::clamp would pass it through.
  const float match = std::isnan(matchWidthOrHeight) ? 0.0f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float w = std::log2(screen.x / referenceResolution.x);
  const float h = std::log2(screen.y / referenceResolution.y);
  // Blending exponents gives a geometric mean: at 4320 x 1920 against 1080 x 1920, w is 2 and h is
  // 0, so match 0.5 gives 2^1 = 2, where averaging the ratios 4 and 1 would give 2.5.
  return std::exp2(w + (h - w) * match);
}

}  // namespace mf

using mf::CanvasScaler;
MF_TYPE(CanvasScaler, mf::Component) {
  t.Field("referenceResolution", &CanvasScaler::referenceResolution);
  t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  t.Check("referenceResolution", "two positive sizes in pixels",
          [](const CanvasScaler& s) { return s.referenceResolution.x > 0 && s.referenceResolution.y > 0; });
  t.Check("matchWidthOrHeight", "a value within [0, 1]",
          [](const CanvasScaler& s) { return s.matchWidthOrHeight >= 0 && s.matchWidthOrHeight <= 1; });
}
