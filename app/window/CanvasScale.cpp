#include "app/window/CanvasScale.h"

#include <algorithm>
#include <cmath>

namespace mf::gfx {

float CanvasScale(float refW, float refH, float screenW, float screenH, float match) {
  if (!(refW > 0 && refH > 0 && screenW > 0 && screenH > 0)) return 1.0f;
  const float t = std::clamp(std::isnan(match) ? 0.0f : match, 0.0f, 1.0f);
  // Averaging in log space keeps 2× wider and 2× taller symmetric around 1.
  const float logW = std::log2(screenW / refW);
  const float logH = std::log2(screenH / refH);
  return std::exp2(logW + (logH - logW) * t);
}

}  // namespace mf::gfx
