// Keeps what the player must see in view on any window: the enemies' whole path (every
// active walkable ground), the slots and the designer's `framed` entities (the gate) are kept
// on the screen and clear of the interface elements in `keepClear` (the counters, the stage
// bar, the side buttons, the upgrade buttons). When the designer's camera place does not
// manage that at the current screen size, the view backs away along the camera's forward axis
// and slides along its up and side axes, by the least that does. Only the view moves (the
// camera's `viewOffset`, which drawing and the screen conversions use): the camera entity keeps
// the designer's place, so the merge showcase, which flies that entity, runs as designed. It
// fits again when the screen changes size.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/CameraMath.h"
#include "platform/math/Math.h"
#include "platform/ui/Rect.h"

namespace mf {

class CameraFraming : public Component {
 public:
  std::vector<Ref<Entity>> framed;     // kept in view besides the path and the slots
  std::vector<Ref<Entity>> keepClear;  // interface elements nothing framed may sit under
  float margin = 12;                   // pixels of a 1920-pixel-high screen around each of them
  float maxPullBack = 24;              // world units the camera may back away
  float maxSlide = 6;                  // world units it may slide up or down
  float maxSideSlide = 4;              // world units it may slide left or right
  float unitHeight = 2.0f;             // world units above a slot that must show too (a unit)

  void LateUpdate() override;

  /// Places the view for the current screen now; the number of framed points that still
  /// fall outside the screen or under an element (0 when everything shows).
  int Fit();

 private:
  [[nodiscard]] std::vector<Vec3> Points() const;
  /// Framed points off the screen or under an element, seen from `view`; the count stops at
  /// `enough` (a place that hides that many is no better than the best found so far). The
  /// hidden points are moved to the front of `points`.
  [[nodiscard]] static int Violations(std::vector<Vec3>& points, const std::vector<Rect>& clear,
                                      const CameraView& view, float pad, int enough);

  Vec2 fittedFor_{0, 0};
  bool fitted_ = false;
};

}  // namespace mf
