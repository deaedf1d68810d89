/*
 * Registers the label component with the reflection layer: the spellings of its alignment values,
 * and the names under which its fields are bound to the members.
 */
#include "platform/ui/Text.h"

#include "platform/core/Reflect.h"

using mf::Text;

static const bool kTextEnums = [] {
  mf::EnumNames<mf::TextAlign>::names = {{"Left", mf::TextAlign::Left}, {"Center", mf::TextAlign::Center},
                                         {"Right", mf::TextAlign::Right}};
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
