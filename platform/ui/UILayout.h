// One layout pass over every canvas: screen rectangles of the elements, in drawing order,
// and the transforms written from them (see RectTransform). Elements on inactive entities
// are left out. An entity under a canvas without a RectTransform fills its parent's
// rectangle and keeps its transform. An element's own scale (its local scale and its
// parents' below the canvas) shrinks or grows its drawn and touchable rectangle around
// its pivot, the way a button's press animation does.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/ui/Rect.h"

namespace mf {

class Canvas;
class Entity;
class World;

struct UINode {
  Entity* entity = nullptr;
  Rect rect;                  // drawn and touchable rectangle, screen pixels
  std::optional<Rect> clip;   // a scroll view's viewport that hides what lies outside
  float scale = 1;            // screen pixels per reference pixel here (font sizes)
  Rect layoutRect;            // before the element scales, screen pixels (scroll viewports)
};

struct UICanvasLayout {
  Canvas* canvas = nullptr;
  int sortingOrder = 0;
  float scaleFactor = 1;          // the canvas scaler's factor
  std::vector<UINode> nodes;      // drawing order: parents before children, siblings in order
};

class UILayout {
 public:
  UILayout();
  ~UILayout();
  /// Lays out every active, enabled root canvas of `world` on a `screen`-pixel screen.
  /// Canvases come back in drawing order (lowest sortingOrder first).
  void Run(World& world, Vec2 screen);

  [[nodiscard]] const std::vector<UICanvasLayout>& canvases() const { return canvases_; }
  /// The node of an entity from the last pass, or null.
  [[nodiscard]] const UINode* Find(const Entity& e) const;

 private:
  struct Map {  // screen point = scale * layout point + offset (element scales)
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    [[nodiscard]] Vec2 operator()(Vec2 p) const { return scale * p + offset; }
  };
  struct ScrollFrame;
  void Visit(Entity& e, const Rect& parent, const Map& map, const std::optional<Rect>& clip, UICanvasLayout& out);

  std::vector<UICanvasLayout> canvases_;
  std::unordered_map<const Entity*, std::pair<size_t, size_t>> index_;  // canvas, node
  std::vector<ScrollFrame> scrolls_;  // scroll views enclosing the element being visited
  float factor_ = 1;
};

}  // namespace mf
