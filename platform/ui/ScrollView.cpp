/*
 * Keeps a list's scroll position as a fraction from 0 to 1 and converts pixel movement into it.
 * Both ways of scrolling end in SetVerticalNormalizedPosition, which clamps the value and marks
 * the interface as changed.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/ui/UISystem.h"

namespace mf {

void ScrollView::OnEnable() { UISystem::MarkChanged(); }

void ScrollView::OnDisable() { UISystem::MarkChanged(); }

void ScrollView::SetVerticalNormalizedPosition(float v) {
  position_ = std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
  UISystem::MarkChanged();  // the list stands elsewhere now
}

void ScrollView::ScrollByPixels(float dy) {
  // A range of zero or less leaves nothing to scroll, and the test also guards the division below.
  if (!vertical || range_ <= 0) return;
  // Positive dy lowers the position: with a range of 400, 100 pixels take it from 1 to 0.75.
  SetVerticalNormalizedPosition(position_ - dy / range_);
}

struct ScrollViewFields {
  static constexpr float ScrollView::*Position() { return &ScrollView::position_; }
};

}  // namespace mf

using mf::ScrollView;
MF_TYPE(ScrollView, mf::Component) {
  t.Field("content", &ScrollView::content);
  t.Field("viewport", &ScrollView::viewport);
  t.Field("vertical", &ScrollView::vertical);
  // This member pointer reaches position_ without the setter's clamp, hence the range check.
  t.Field("verticalNormalizedPosition", mf::ScrollViewFields::Position())
      .Check("verticalNormalizedPosition", "a position within [0, 1]", [](const ScrollView& s) {
        return s.verticalNormalizedPosition() >= 0 && s.verticalNormalizedPosition() <= 1;
      });
  t.Property("scrollRange", [](const ScrollView& s) { return s.scrollRange(); });
}
