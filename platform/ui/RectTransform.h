// The place and size of an interface element inside its parent's rectangle, in the
// canvas's reference pixels (1080 x 1920 by default). Anchors are fractions of the parent
// rectangle; the anchored position moves the pivot from the anchors' reference point; the
// size delta adds to the span between the anchors.
//
// The UI system lays the element out in screen pixels (again whenever something it reads
// changed, these fields included) and writes the pivot's screen point to the entity's world
// position, so world-to-screen points and interface positions share one space. Code may move an element through its transform instead
// (SetPosition to a screen point): the next layout keeps that place and rewrites
// anchoredPosition to match. An element's first layout keeps a non-zero local position
// given before it (a copy placed by code); at zero, anchoredPosition places it.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace mf {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};      // fractions of the parent rectangle
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};     // reference pixels from the anchor reference point
  Vec2 sizeDelta{100, 100};        // reference pixels added to the anchors' span
  Vec2 pivot{0.5f, 0.5f};          // fractions of the element's own rectangle

  /// The point of `parent` (screen pixels) that anchoredPosition counts from.
  [[nodiscard]] Vec2 AnchorReference(const Rect& parent) const;
  /// This element's rectangle in screen pixels inside `parent`, at `scale` screen pixels
  /// per reference pixel (the canvas scale factor).
  [[nodiscard]] Rect RectIn(const Rect& parent, float scale) const;
  /// The current screen rectangle (from an up-to-date layout), or an empty rectangle outside a canvas.
  [[nodiscard]] Rect screenRect() const;

  // An element that comes or goes changes the layout.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UILayout;
  Vec3 lastLocal_{0, 0, 0};  // local position the last layout wrote
  bool laidOut_ = false;
};

}  // namespace mf
