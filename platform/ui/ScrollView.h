// A vertical list that scrolls inside a viewport. The UI system places `content` so that
// its top meets the viewport's top at position 1 and its bottom meets the viewport's
// bottom at 0, clips what lies outside the viewport, and scrolls on a pointer drag that
// starts over the view (a drag cancels the press of a button under it).
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace mf {

class ScrollView : public Component {
 public:
  Ref<RectTransform> content;   // the scrolled list
  Ref<RectTransform> viewport;  // the visible window; absent: this entity
  bool vertical = true;         // false: drags do not scroll

  /// 0 = bottom of the list, 1 = top.
  [[nodiscard]] float verticalNormalizedPosition() const { return position_; }
  /// Kept within [0, 1]; NaN reads as 1.
  void SetVerticalNormalizedPosition(float v);
  /// Scrolls as a drag of `dy` screen pixels upward would.
  void ScrollByPixels(float dy);
  /// Content height beyond the viewport, screen pixels (0: nothing to scroll); from the last layout.
  [[nodiscard]] float scrollRange() const { return range_; }

  // An element that comes or goes changes the layout.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UILayout;
  friend struct ScrollViewFields;
  float position_ = 1;
  float range_ = 0;
};

}  // namespace mf
