// Interface images that stand in the 3D world rather than under a canvas (enemies' health
// bars): each is drawn flat on the screen at the main camera's point of its entity, sized by
// its RectTransform in reference pixels of a 1920-pixel-high screen.
#pragma once

#include <vector>

#include "app/window/RenderFrame.h"
#include "platform/math/Math.h"

namespace mf {

class World;

class WorldImages {
 public:
  /// Reference screen height the sizes are given in.
  static constexpr float kReferenceHeight = 1920;
  /// Size of an image without a RectTransform, reference pixels.
  static constexpr Vec2 kDefaultSize{100, 16};

  /// Replaces `layer`'s items with this frame's world images, in scene order (a bar's fill
  /// over its back), on a screen of `screen` pixels; none without a main camera. The items'
  /// storage is kept for the next frame.
  static void Collect(World& world, Vec2 screen, gfx::UiLayer& layer);
};

}  // namespace mf
