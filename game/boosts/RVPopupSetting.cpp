#include "game/boosts/RVPopupSetting.h"

#include <cmath>

#include "platform/core/Reflect.h"

using mf::RVPopupSetting;
MF_TYPE(RVPopupSetting, mf::Component) {
  t.Field("popupChance", &RVPopupSetting::popupChance);
  t.Field("content", &RVPopupSetting::content);
  t.Field("cooldown", &RVPopupSetting::cooldown);
  t.Field("effectDuration", &RVPopupSetting::effectDuration);
  t.Field("effectAmount", &RVPopupSetting::effectAmount);
  t.Field("popupTimer", &RVPopupSetting::popupTimer);
  t.Field("radialFillTimerShowThreashold", &RVPopupSetting::radialFillTimerShowThreashold);
  t.Field("effectAmountText", &RVPopupSetting::effectAmountText);
  t.Field("durationText", &RVPopupSetting::durationText);
  t.Field("fill", &RVPopupSetting::fill);
  t.Check("popupChance", "a weight of 0 or more", [](const RVPopupSetting& s) { return s.popupChance >= 0; });
  t.Check("content", "the offer's pop-up entity", [](const RVPopupSetting& s) { return bool(s.content); });
  // A negative speed or gold factor would run time backwards or take gold away.
  t.Check("effectAmount", "a multiplier of 0 or more",
          [](const RVPopupSetting& s) { return std::isfinite(s.effectAmount) && s.effectAmount >= 0; });
  t.Check("fill", "the offer's radial timer image", [](const RVPopupSetting& s) { return bool(s.fill); });
}
