// One layout pass over every canvas: screen rectangles of the elements, in drawing order,
// and the transforms written from them (see RectTransform). A nested canvas that overrides
// sorting is laid out in its place under the outer canvas and comes back as a canvas of its
// own, sorted with the others by its own order (a scroll view's viewport and content must
// then both lie on the same side of it). Elements on inactive entities
// are left out. An entity under a canvas without a RectTransform fills its parent's
// rectangle and keeps its transform. An element's own scale (its local scale and its
// parents' below the canvas) shrinks or grows its drawn and touchable rectangle around
// its pivot, the way a button's press animation does. A running Animator on an element adds
// its pose on top: the offset (reference pixels) moves and the scale grows the element and
// its children around its pivot, and the alpha fades them; the transform keeps the laid-out
// place, so the animation never feeds back into the layout. (An Animator added to an element
// after a pass shows from the next pass that something else causes.)
//
// A pass remembers what it read of each element (its place in the hierarchy, its transform,
// its rect and scroll fields, its canvas's order and scaler), so Current() can tell without
// laying out again whether the pass still stands. Fields are plain public values that code
// may write at any time; comparing them is what makes that safe. The lists keep their
// storage from pass to pass.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/Rect.h"

namespace mf {

class Animator;
class Canvas;
class Entity;
class RectTransform;
class ScrollView;
class World;

struct UINode {
  Entity* entity = nullptr;
  Rect rect;                  // drawn and touchable rectangle, screen pixels
  std::optional<Rect> clip;   // a scroll view's viewport that hides what lies outside
  float scale = 1;            // screen pixels per reference pixel here (font sizes)
  Rect layoutRect;            // before the element scales, screen pixels (scroll viewports)
  float alpha = 1;            // opacity from the animation poses of the element and its parents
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
  /// Lays out every active, enabled root canvas of `world` on a `screen`-pixel screen, and the
  /// nested canvases that override sorting. Canvases come back in drawing order (lowest
  /// sortingOrder first; equal orders in scene order).
  void Run(World& world, Vec2 screen);
  /// True when a pass ran and nothing it read has changed since, so running it again would
  /// give the same answer. Elements or canvases that came through OnEnable are not seen here
  /// (their components report them); everything else that moves the layout is.
  [[nodiscard]] bool Current(Vec2 screen) const;
  /// Brings the last pass up to date where that can be done in part: when only the values of
  /// some elements changed (their transform, rect fields or animation pose), their parts are
  /// laid out again alone, from what the pass gave them, with the same result a whole pass
  /// would give. An element whose laid-out children came or went (or changed in any way) while
  /// it stayed itself is laid out again with everything below it, its nodes put in place of
  /// the old ones. `covered` names elements that must lie in such a part when laid out (their
  /// rect transforms came or went). No when a whole pass is needed (anything else changed, a
  /// changed element lies in or around a scroll view or holds a nested canvas, or a covered
  /// element lies outside every part).
  enum class Patched { Nothing, Parts, No };
  [[nodiscard]] Patched Patch(Vec2 screen, std::span<const ObjectId> covered = {});

  /// The canvases of the last pass in drawing order. Transient: the next pass rewrites them.
  [[nodiscard]] std::span<const UICanvasLayout* const> canvases() const { return drawOrder_; }
  /// The node of an entity from the last pass, or null.
  [[nodiscard]] const UINode* Find(const Entity& e) const;

 private:
  struct Map {  // screen point = scale * layout point + offset (element scales)
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    [[nodiscard]] Vec2 operator()(Vec2 p) const { return scale * p + offset; }
  };
  struct ScrollFrame;
  struct Seen;
  struct CanvasSeen;
  struct IndexEntry {
    const Entity* entity;
    uint32_t canvas;
    uint32_t node;
  };
  struct Nested {  // a nested canvas met under another, laid out after it
    Entity* entity;
    Rect parent;
    Map map;
    std::optional<Rect> clip;
    float factor;
    float alpha;
  };
  struct Parts {  // the first component of each kind the walk reads, or null
    RectTransform* rect = nullptr;
    const Canvas* canvas = nullptr;
    Animator* animator = nullptr;
    ScrollView* scroll = nullptr;
  };
  [[nodiscard]] static Parts PartsOf(const Entity& e);
  UICanvasLayout& Begin(Canvas& c);
  // `siblingIndex` is e's place among its siblings, or kNone to look it up.
  void Visit(Entity& e, size_t siblingIndex, const Rect& parent, const Map& map, const std::optional<Rect>& clip,
             float alpha, UICanvasLayout& out);
  /// Visits the children of `e`; the number of them that are laid out.
  uint32_t VisitChildren(const Entity& e, const Rect& rect, const Map& map, const std::optional<Rect>& clip,
                         float alpha, UICanvasLayout& out);
  void Remember(const Entity& e, const Parts& parts, size_t siblingIndex, UICanvasLayout& out);
  [[nodiscard]] bool StillStands(const Seen& s, const UINode& n) const;
  [[nodiscard]] bool SameShape(const Seen& s, const UINode& n) const;  // StillStands but for values
  [[nodiscard]] bool SameSelf(const Seen& s, const UINode& n) const;   // SameShape but for children
  [[nodiscard]] bool CanvasStands(size_t i) const;
  bool Relay(UICanvasLayout& c, size_t base, size_t k, bool regrow);
  void Reindex();
  void Replace(UICanvasLayout& c, size_t base, size_t k, size_t n, size_t seenMark);

  std::vector<UICanvasLayout> canvases_;  // never shrinks, so node lists keep their storage
  size_t canvasCount_ = 0;                // of the last pass
  std::vector<IndexEntry> index_;     // by entity address, for Find
  std::vector<Seen> seen_;            // one per node, canvases one after another
  std::vector<CanvasSeen> canvasSeen_;
  std::vector<const UICanvasLayout*> drawOrder_;
  std::vector<Canvas*> running_;      // scratch of Run
  std::vector<Nested> nested_;        // scratch of Run
  const Entity* nestedRoot_ = nullptr;  // the nested canvas being laid out as its own
  std::vector<ScrollFrame> scrolls_;  // scroll views enclosing the element being visited
  uint64_t scrollViewsMet_ = 0;       // by the walk so far
  static constexpr size_t kNone = size_t(-1);
  struct Part {
    size_t canvas, base, node;
    bool regrow;  // its children changed: it may come back with another number of nodes
    size_t end = 0;  // index past the part in its canvas once laid out again
    int64_t delta = 0;  // nodes it gained
  };
  std::vector<Part> parts_;           // scratch of Patch
  UICanvasLayout part_;               // scratch of Patch: one part laid out again
  std::vector<Seen> regrownSeen_;     // scratch of Patch: a part's new entries
  float factor_ = 1;
  Vec2 screen_{0, 0};
  bool ran_ = false;
};

}  // namespace mf
