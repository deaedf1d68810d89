#include "platform/ui/Text.h"

#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"

namespace mf {
struct ImageFields {
  static constexpr float Image::*Fill() { return &Image::fillAmount_; }
};
}  // namespace mf

using mf::Image;
using mf::Text;

static const bool kUiEnums = [] {
  mf::EnumNames<mf::TextAlign>::names = {{"Left", mf::TextAlign::Left}, {"Center", mf::TextAlign::Center},
                                         {"Right", mf::TextAlign::Right}};
  mf::EnumNames<mf::FillMethod>::names = {{"None", mf::FillMethod::None},
                                          {"Horizontal", mf::FillMethod::Horizontal},
                                          {"Vertical", mf::FillMethod::Vertical},
                                          {"Radial", mf::FillMethod::Radial}};
  return true;
}();

MF_TYPE(Text, mf::Component) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("color", &Text::color);
  t.Field("alignment", &Text::alignment);
  t.Field("bold", &Text::bold);
  t.Field("raycastTarget", &Text::raycastTarget);
}

MF_TYPE(Image, mf::Component) {
  t.Field("color", &Image::color);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("sprite", &Image::sprite);
  t.Field("raycastTarget", &Image::raycastTarget);
  t.Field("fillAmount", mf::ImageFields::Fill())
      .Check("fillAmount", "a fill amount within [0, 1]",
             [](const Image& i) { return i.fillAmount() >= 0 && i.fillAmount() <= 1; });
}
