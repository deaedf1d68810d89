/*
 * Registers Image with the reflection system: the names of the fill methods, the fields, and
 * checks on the icon name and the fill amount.
 */
#include "platform/ui/Image.h"

#include "platform/core/Reflect.h"
#include "platform/ui/IconNames.h"

namespace mf {
// Image befriends this struct so that registration can reach the private fillAmount_; a write
// through this pointer bypasses the clamp in SetFillAmount.
struct ImageFields {
  static constexpr float Image::*Fill() { return &Image::fillAmount_; }
};
}  // namespace mf

using mf::Image;

static const bool kImageEnums = [] {
  mf::EnumNames<mf::FillMethod>::names = {{"None", mf::FillMethod::None},
                                          {"Horizontal", mf::FillMethod::Horizontal},
                                          {"Vertical", mf::FillMethod::Vertical},
                                          {"Radial", mf::FillMethod::Radial}};
  return true;
}();

MF_TYPE(Image, mf::Component) {
  t.Field("color", &Image::color);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("sprite", &Image::sprite)
      .Check("sprite", "\"\" or an icon name: coin, diamond, gem, video, settings, sound, vibration, lock, hand, bolt",
             [](const Image& i) { return mf::IsIconName(i.sprite); });
  t.Field("raycastTarget", &Image::raycastTarget);
  // NaN fails both comparisons, so the check rejects it, whereas SetFillAmount would turn it into
  // 0.
  t.Field("fillAmount", mf::ImageFields::Fill())
      .Check("fillAmount", "a fill amount within [0, 1]",
             [](const Image& i) { return i.fillAmount() >= 0 && i.fillAmount() <= 1; });
}
