/*
 * Draws a flag from plain coloured child entities: a row of equal stripes and, for some flags, a
 * cross. Show removes the earlier parts first, so it can be called again for another flag, and
 * null just clears the view.
 */
#include "kit/FlagView.h"

#include <string>

#include "kit/LanguageTables.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace mf {

void FlagView::Show(const LanguageFlag* flag) {
  for (auto& p : parts_)
    if (p) world().Destroy(*p);
  parts_.clear();
  if (!flag) return;
  auto part = [&](const std::string& name, Vec2 min, Vec2 max, Color color) {
    Entity& e = world().CreateEntity(name, &entity());
    auto& r = e.AddComponent<RectTransform>();
    r.anchorMin = min;
    r.anchorMax = max;
    r.sizeDelta = {0, 0};
    auto& img = e.AddComponent<Image>();
    img.color = color;
    img.raycastTarget = false;
    parts_.push_back(&e);
  };
  const float n = float(flag->stripes.size());
  for (size_t i = 0; i < flag->stripes.size(); ++i) {
    // Stripe edges as fractions of the view: of three stripes, the second runs from 1/3 to 2/3.
    // Horizontal ones are flipped, so the first spans 2/3 to 1.
    const float a = float(i) / n, b = float(i + 1) / n;
    if (flag->vertical) part("Stripe" + std::to_string(i), {a, 0}, {b, 1}, flag->stripes[i]);
    else part("Stripe" + std::to_string(i), {0, 1 - b}, {1, 1 - a}, flag->stripes[i]);  // top down
  }
  if (flag->cross) {
    // The bars take 20% of the height and 10% of the width, which is equally thick on a 2:1 view:
    // 10 and 10 at 100 by 50.
    part("CrossH", {0, 0.4f}, {1, 0.6f}, *flag->cross);
    part("CrossV", {0.45f, 0}, {0.55f, 1}, *flag->cross);
  }
}

}  // namespace mf

using mf::FlagView;
MF_TYPE(FlagView, mf::Component) {}
