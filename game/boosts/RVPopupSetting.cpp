/*
 * Registers the fields of one offer by name, together with the checks on its values. The checks
 * cover what the offers panel uses without testing, and ranges that would make its waits or
 * factors meaningless.
 */
#include "game/boosts/RVPopupSetting.h"

#include <cmath>

#include "platform/core/DataLimits.h"
#include "platform/core/Reflect.h"

using mf::RVPopupSetting;
MF_TYPE(RVPopupSetting, mf::Component) {
  t.Field("popupChance", &RVPopupSetting::popupChance);
  t.Field("content", &RVPopupSetting::content);
  t.Field("cooldown", &RVPopupSetting::cooldown).Required();
  t.Field("effectDuration", &RVPopupSetting::effectDuration).Required();
  t.Field("effectAmount", &RVPopupSetting::effectAmount).Required();
  t.Field("popupTimer", &RVPopupSetting::popupTimer).Required();
  t.Field("radialFillTimerShowThreashold", &RVPopupSetting::radialFillTimerShowThreashold).Required();
  // The two texts have no check, because the panel skips an absent one when writing.
  t.Field("effectAmountText", &RVPopupSetting::effectAmountText);
  t.Field("durationText", &RVPopupSetting::durationText);
  t.Field("fill", &RVPopupSetting::fill);
  t.Check("cooldown", "seconds, 0 to 3600", [](const RVPopupSetting& s) { return mf::DataLimits::Seconds(s.cooldown); });
  t.Check("effectDuration", "seconds, 0 to 3600",
          [](const RVPopupSetting& s) { return mf::DataLimits::Seconds(s.effectDuration); });
  t.Check("popupTimer", "seconds, 0 to 3600",
          [](const RVPopupSetting& s) { return mf::DataLimits::Seconds(s.popupTimer); });
  // A weight of 0 is valid and keeps the offer out of the draw list.
  t.Check("popupChance", "a weight of 0 or more", [](const RVPopupSetting& s) { return s.popupChance >= 0; });
  // The panel would skip an absent pop-up silently and wait out an offer that nobody sees.
  t.Check("content", "the offer's pop-up entity", [](const RVPopupSetting& s) { return bool(s.content); });
  // A negative speed or gold factor would run time backwards or take gold away.
  t.Check("effectAmount", "a multiplier of 0 or more",
          [](const RVPopupSetting& s) { return std::isfinite(s.effectAmount) && s.effectAmount >= 0; });
  // The pop-up routine dereferences this image to drain it.
  t.Check("fill", "the offer's radial timer image", [](const RVPopupSetting& s) { return bool(s.fill); });
}
