// One rewarded offer of the pop-up schedule (speed, gold or diamonds): its draw weight, its
// pop-up with the video button, how long it waits, shows and lasts, and the widgets that show
// its amount, its duration and its draining radial timer. Designer data only; the offers
// panel reads it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mf {

class RVPopupSetting : public Component {
 public:
  int popupChance = 1;            // entries of this offer in the draw list
  Ref<Entity> content;            // the pop-up with its video button
  float cooldown = 0;             // real seconds between the draw and the pop-up
  float effectDuration = 0;       // seconds the boost lasts (speed and gold)
  float effectAmount = 1;         // speed factor, gold multiplier or share of the level's diamonds
  float popupTimer = 0;           // real seconds the pop-up stays up in all
  float radialFillTimerShowThreashold = 0;  // the last part of popupTimer, during which the timer drains
  Ref<Text> effectAmountText;
  Ref<Text> durationText;
  Ref<Image> fill;                // the radial timer
};

}  // namespace mf
