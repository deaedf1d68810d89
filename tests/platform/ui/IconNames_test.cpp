#include <gtest/gtest.h>

#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"

namespace mf {
namespace {

// The loader's rule on an image's `sprite`: a plain rectangle or a known icon, nothing else.
TEST(IconNames, ImageSpriteAcceptsOnlyKnownIconsOrNothing) {
  const TypeInfo* type = TypeRegistry::Get().Find("Image");
  ASSERT_NE(type, nullptr);
  const CheckInfo* rule = nullptr;
  for (const CheckInfo& c : type->checks)
    if (c.field == "sprite") rule = &c;
  ASSERT_NE(rule, nullptr);
  const struct {
    const char* sprite;
    bool ok;
  } kCases[] = {{"", true}, {"coin", true}, {"diamond", true}, {"gem", true}, {"hand", true},
                {"Coin", false}, {"coins", false}, {" coin", false}};
  for (const auto& c : kCases) {
    Image image;
    image.sprite = c.sprite;
    EXPECT_EQ(rule->ok(image), c.ok) << '"' << c.sprite << '"';
  }
}

}  // namespace
}  // namespace mf
