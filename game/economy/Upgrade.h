// The widgets of one button of the upgrade panel: level and price texts, the available and
// disabled looks, the rewarded-video button and the button's animation. The panel fills them
// in; the button has no behaviour of its own.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace mf {

class Upgrade : public Component {
 public:
  Ref<Text> levelDisplay;
  Ref<Text> costDisplay;          // full decimal price, or "MAXED"
  Ref<Entity> availableContent;   // the look of a button that can be bought
  Ref<Entity> disabledContent;    // the look of a button that cannot
  Ref<Entity> rvContent;          // the rewarded-video button
  Ref<Entity> maxedContent;       // the badge of a button at its maximum; may be absent
  float rvShowThreshold = 0.5f;   // fraction of the stage goal from which the video may show
  Ref<Animator> buttonAnim;       // triggers "Shake", "Down" and "Up"
};

}  // namespace mf
