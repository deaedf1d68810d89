/*
 * Turns an element's anchors, pivot, offset and size delta into a rectangle, and reports to the UI
 * system when the element is enabled or disabled. RectIn computes from the fields alone, while
 * screenRect looks up what the UI system holds.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Reflect.h"
#include "platform/ui/UISystem.h"

namespace mf {

void RectTransform::OnEnable() { UISystem::MarkElementChanged(entity()); }

void RectTransform::OnDisable() { UISystem::MarkElementChanged(entity()); }

Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const Vec2 lo = parent.min + anchorMin * parent.size();
  const Vec2 hi = parent.min + anchorMax * parent.size();
  return lo + pivot * (hi - lo);
}

// With a parent 0 to 1000 wide, both anchors and pivot at 0.5, sizeDelta 100, anchoredPosition 20
// and scale 2, the width is 200, the pivot lands at 540 and the rectangle spans 440 to 640.
Rect RectTransform::RectIn(const Rect& parent, float scale) const {
  const Vec2 lo = parent.min + anchorMin * parent.size();
  const Vec2 hi = parent.min + anchorMax * parent.size();
  const Vec2 size = (hi - lo) + sizeDelta * scale;
  const Vec2 pivotPoint = AnchorReference(parent) + anchoredPosition * scale;
  Rect r;
  r.min = pivotPoint - pivot * size;
  r.max = r.min + size;
  return r;
}

Rect RectTransform::screenRect() const {
  if (UISystem* ui = UISystem::Find())
    if (auto r = ui->ScreenRect(entity())) return *r;
  return {};
}

}  // namespace mf

using mf::RectTransform;
MF_TYPE(RectTransform, mf::Component) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
  t.Field("pivot", &RectTransform::pivot);
  // Flattened as left, bottom, right, top.
  t.Property("screenRect", [](const RectTransform& r) {
    const mf::Rect s = r.screenRect();
    return std::vector<float>{s.min.x, s.min.y, s.max.x, s.max.y};
  });
}
