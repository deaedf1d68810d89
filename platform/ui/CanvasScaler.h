// Scales a canvas's reference pixels to the screen: a blend, in powers of two, between
// fitting the reference width (match 0) and the reference height (match 1).
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace mf {

class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};  // reference pixels
  float matchWidthOrHeight = 0;          // 0 = width, 1 = height

  /// Screen pixels per reference pixel on a screen of `screen` pixels.
  [[nodiscard]] float ScaleFactor(Vec2 screen) const;

  // An element that comes or goes changes the layout.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace mf
