#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/scene/SceneOrder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace mf {

namespace {

constexpr float kMoveEpsilon = 1e-3f;  // reference pixels: smaller changes are rounding

// A parent squashed to zero size has no inverse: its children keep their local positions.
bool ParentInvertible(const Entity& e) {
  if (!e.parent()) return true;
  const Vec3 s = e.parent()->transform().lossyScale();
  return std::abs(s.x) > 1e-6f && std::abs(s.y) > 1e-6f && std::abs(s.z) > 1e-6f;
}

// A negative element scale swaps the corners: mirrored around x = 50, the span 40..70 maps to
// 60..30, and this restores 30..60.
Rect Normalised(Vec2 a, Vec2 b) { return Rect{glm::min(a, b), glm::max(a, b)}; }

bool Laid(const Entity& e) { return e.activeInHierarchy() && !e.destroyPending(); }

const std::vector<Entity*>& Siblings(const Entity& e) {
  return e.parent() ? e.parent()->children() : e.world().roots();
}

// The count catches a plain child that becomes active later: it has no node of its own to compare.
uint32_t LaidChildren(const Entity& e) {
  uint32_t n = 0;
  for (const Entity* ch : e.children()) n += Laid(*ch) ? 1 : 0;
  return n;
}

struct RectFields {
  Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
  explicit RectFields(const RectTransform* rt = nullptr) {
    if (!rt) return;
    anchorMin = rt->anchorMin;
    anchorMax = rt->anchorMax;
    anchoredPosition = rt->anchoredPosition;
    sizeDelta = rt->sizeDelta;
    pivot = rt->pivot;
  }
  friend bool operator==(const RectFields&, const RectFields&) = default;
};

// Equal values, as the pass compares them; the same bits (nearly always the case: the field
// was not written, or written with what it held) answer without comparing floats. Only NaN
// has the same bits and compares unequal, and laying out the same NaN again changes nothing.
template <class V>
bool Same(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0 || a == b;
}

// A canvas under another that is drawn as a layer of its own.
bool OwnLayer(const Entity& e) {
  const Canvas* c = e.GetComponent<Canvas>();
  return c && c->overrideSorting && c->isActiveAndEnabled();
}

// The live object behind `id` is still `p` (a destroyed one's slot reads null or another).
bool Alive(ObjectId id, const Object* p) { return Object::Lookup(id) == p; }

}  // namespace

struct UILayout::ScrollFrame {
  ScrollView* view;
  const Entity* viewport;
  const Entity* content;
  size_t viewportNode;  // index in the canvas's nodes once visited, else kNone
};

// What the pass read of one element.
struct UILayout::Seen {
  ObjectId entity;
  const Entity* parent = nullptr;
  size_t siblingIndex = 0;
  uint32_t laidChildren = 0;
  uint64_t childStamp = 0;  // the entity's, when laidChildren was counted
  Vec3 localPosition{0};  // after the pass wrote it
  Vec3 localScale{1};
  const RectTransform* rect = nullptr;
  ObjectId rectId;
  RectFields rectFields;
  const ScrollView* scroll = nullptr;
  ObjectId scrollId;
  bool scrollRunning = false;
  float scrollPosition = 0;
  ObjectId scrollContent, scrollViewport;
  const Canvas* canvas = nullptr;  // on the element; one that comes later reports itself
  ObjectId canvasId;
  bool ownLayer = false;  // a nested canvas that overrides sorting
  Animator* animator = nullptr;  // the element's, running or not
  ObjectId animatorId;
  bool animating = false;  // it ran, and the pass showed `pose`
  AnimPose pose;
  // How the walk reached the element, so that its part can be laid out again alone.
  Rect parentRect;
  Map map;
  std::optional<Rect> clip;
  float alpha = 1;
  float factor = 1;
  uint32_t end = 0;    // index past its part (itself and everything below) in its canvas's nodes
  bool alone = false;  // no scroll view around it or in its part, no nested canvas in its part
};

struct UILayout::CanvasSeen {
  ObjectId canvas;
  int sortingOrder = 0;
  const CanvasScaler* scaler = nullptr;
  ObjectId scalerId;
  bool scalerEnabled = false;
  Vec2 referenceResolution{0};
  float matchWidthOrHeight = 0;
  Vec3 position{0};  // the canvas's world position after the pass
};

UILayout::UILayout() = default;
UILayout::~UILayout() = default;

// Binary search by address, which relies on the sort at the end of Run. Only the address of `e` is
// used. An entity left out of the pass ends on a neighbour or past the end and gives null.
const UINode* UILayout::Find(const Entity& e) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), &e,
                             [](const IndexEntry& x, const Entity* key) { return x.entity < key; });
  if (it == index_.end() || it->entity != &e) return nullptr;
  return &canvases_[it->canvas].nodes[it->node];
}

UICanvasLayout& UILayout::Begin(Canvas& c) {
  if (canvases_.size() <= canvasCount_) canvases_.resize(canvasCount_ + 1);
  UICanvasLayout& out = canvases_[canvasCount_++];
  out.nodes.clear();
  out.canvas = &c;
  out.sortingOrder = c.sortingOrder;
  out.scaleFactor = factor_;
  CanvasSeen& cs = canvasSeen_.emplace_back();
  cs.canvas = c.id();
  cs.sortingOrder = c.sortingOrder;
  return out;
}

void UILayout::Run(World& world, Vec2 screen) {
  index_.clear();
  seen_.clear();
  canvasSeen_.clear();
  nested_.clear();
  canvasCount_ = 0;
  screen_ = screen;
  ran_ = true;
  Canvas::Running(world, running_);
  std::erase_if(running_, [](const Canvas* c) {
    if (!c->isActiveAndEnabled() || c->entity().destroyPending()) return true;
    const Entity* p = c->entity().parent();
    return p && p->GetComponentInParent<Canvas>();  // laid out with the outer canvas
  });

  for (Canvas* c : running_) {
    const CanvasScaler* scaler = c->GetComponent<CanvasScaler>();
    factor_ = scaler && scaler->enabled() ? scaler->ScaleFactor(screen) : 1.0f;
    UICanvasLayout& out = Begin(*c);
    Entity& e = c->entity();
    e.transform().SetLocalScale(Vec3(factor_));
    if (ParentInvertible(e)) e.transform().SetPosition(Vec3(screen * 0.5f, 0.0f));
    const Rect full{{0, 0}, screen};
    out.nodes.push_back({&e, full, std::nullopt, factor_, full});
    const size_t rootSeen = seen_.size();
    Remember(e, PartsOf(e), kNone, out);
    scrolls_.clear();
    // Layout runs no callbacks, so the child lists cannot change under the walk.
    seen_[rootSeen].laidChildren = VisitChildren(e, full, Map{}, std::nullopt, 1.0f, out);

    CanvasSeen& cs = canvasSeen_.back();
    if (scaler) {
      cs.scaler = scaler;
      cs.scalerId = scaler->id();
      cs.scalerEnabled = scaler->enabled();
      cs.referenceResolution = scaler->referenceResolution;
      cs.matchWidthOrHeight = scaler->matchWidthOrHeight;
    }
    cs.position = e.transform().position();
  }
  // Nested canvases with their own order, each where the walk above (or an earlier nested
  // canvas) met it; the list grows while it is walked.
  for (size_t i = 0; i < nested_.size(); ++i) {
    const Nested n = nested_[i];
    factor_ = n.factor;
    Canvas& c = *n.entity->GetComponent<Canvas>();
    UICanvasLayout& out = Begin(c);
    scrolls_.clear();
    nestedRoot_ = n.entity;
    Visit(*n.entity, kNone, n.parent, n.map, n.clip, n.alpha, out);
    nestedRoot_ = nullptr;
    canvasSeen_.back().position = n.entity->transform().position();
  }

  // By sortingOrder; equal orders keep scene order.
  drawOrder_.clear();
  for (size_t i = 0; i < canvasCount_; ++i) drawOrder_.push_back(&canvases_[i]);
  std::sort(drawOrder_.begin(), drawOrder_.end(), [](const UICanvasLayout* a, const UICanvasLayout* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                              : SceneOrder::Before(*a->canvas, *b->canvas);
  });
  std::sort(index_.begin(), index_.end(), [](const IndexEntry& a, const IndexEntry& b) { return a.entity < b.entity; });
}

UILayout::Parts UILayout::PartsOf(const Entity& e) {
  // One look at the components for all four kinds, each the first of its kind as
  // GetComponent would find it.
  Parts p;
  for (const auto& c : e.components()) {
    Component* comp = c.get();
    if (!p.rect) {
      if (auto* rt = detail::ComponentAs<RectTransform>(comp)) {
        p.rect = rt;
        continue;
      }
    }
    if (!p.canvas)
      if ((p.canvas = detail::ComponentAs<Canvas>(comp))) continue;
    if (!p.animator)
      if ((p.animator = detail::ComponentAs<Animator>(comp))) continue;
    if (!p.scroll) p.scroll = detail::ComponentAs<ScrollView>(comp);
  }
  return p;
}

void UILayout::Remember(const Entity& e, const Parts& parts, size_t siblingIndex, UICanvasLayout& out) {
  // A part laid out again keeps its entities at their places: the index stands.
  if (&out != &part_) index_.push_back({&e, uint32_t(&out - canvases_.data()), uint32_t(out.nodes.size() - 1)});
  Seen& s = seen_.emplace_back();
  s.entity = e.id();
  s.parent = e.parent();
  if (siblingIndex == kNone) {
    const auto& siblings = Siblings(e);
    siblingIndex = size_t(std::find(siblings.begin(), siblings.end(), &e) - siblings.begin());
  }
  s.siblingIndex = siblingIndex;
  // laidChildren is counted by the walk over the children that follows.
  s.childStamp = e.childStamp();
  s.localPosition = e.transform().localPosition();
  s.localScale = e.transform().localScale();
  if (const Canvas* c = parts.canvas) {
    s.canvas = c;
    s.canvasId = c->id();
    s.ownLayer = e.parent() && c->overrideSorting && c->isActiveAndEnabled();
  }
  if (const RectTransform* rt = parts.rect) {
    s.rect = rt;
    s.rectId = rt->id();
    s.rectFields = RectFields(rt);
  }
  if (const ScrollView* sv = parts.scroll) {
    s.scroll = sv;
    s.scrollId = sv->id();
    s.scrollRunning = sv->isActiveAndEnabled();
    s.scrollPosition = sv->verticalNormalizedPosition();
    s.scrollContent = sv->content.id();
    s.scrollViewport = sv->viewport.id();
  }
}

uint32_t UILayout::VisitChildren(const Entity& e, const Rect& rect, const Map& map, const std::optional<Rect>& clip,
                                 float alpha, UICanvasLayout& out) {
  const auto& children = e.children();
  uint32_t laid = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    Entity& ch = *children[i];
    if (!Laid(ch)) continue;
    ++laid;
    Visit(ch, i, rect, map, clip, alpha, out);
  }
  return laid;
}

void UILayout::Visit(Entity& e, size_t siblingIndex, const Rect& parent, const Map& map,
                     const std::optional<Rect>& clip, float alpha, UICanvasLayout& out) {
  if (!Laid(e)) return;
  const Parts parts = PartsOf(e);
  if (&e != nestedRoot_ && parts.canvas && parts.canvas->overrideSorting && parts.canvas->isActiveAndEnabled()) {
    nested_.push_back({&e, parent, map, clip, factor_, alpha});
    return;
  }
  const size_t scrollDepth = scrolls_.size();
  const size_t nestedBefore = nested_.size();
  const uint64_t scrollViewsBefore = scrollViewsMet_;
  Transform& tf = e.transform();
  Rect rect = parent;
  Vec2 pivotPoint = parent.center();
  if (RectTransform* rt = parts.rect) {
    const ScrollFrame* owner = nullptr;
    for (const ScrollFrame& f : scrolls_)
      if (f.content == &e) owner = &f;
    if (owner) {
      // The scroll position decides where the content stands; its top moves by the
      // part of the list that lies above the viewport.
      const Rect viewport = owner->viewportNode != kNone ? out.nodes[owner->viewportNode].layoutRect : parent;
      const Rect r0 = rt->RectIn(parent, factor_);
      const float range = std::max(r0.height() - viewport.height(), 0.0f);
      owner->view->range_ = range * std::abs(map.scale.y);
      const float top = viewport.max.y + range * (1 - owner->view->position_);
      rt->anchoredPosition.y += (top - r0.max.y) / factor_;
    } else {
      const Vec3 local = tf.localPosition();
      const bool moved = rt->laidOut_ ? glm::distance(local, rt->lastLocal_) > kMoveEpsilon
                                      : (local.x != 0 || local.y != 0);
      if (moved && std::abs(map.scale.x) > 1e-6f && std::abs(map.scale.y) > 1e-6f) {
        const Vec2 layoutPivot = (Vec2(tf.position()) - map.offset) / map.scale;
        rt->anchoredPosition = (layoutPivot - rt->AnchorReference(parent)) / factor_;
      }
    }
    rect = rt->RectIn(parent, factor_);
    pivotPoint = rect.min + rt->pivot * rect.size();
    if (ParentInvertible(e)) tf.SetPosition(Vec3(map(pivotPoint), tf.position().z));
    rt->lastLocal_ = tf.localPosition();
    rt->laidOut_ = true;
  }

  // The element's own scale, and its animation's, act around its pivot, on itself and its
  // children; the animation's offset moves both.
  Animator* const any = parts.animator;
  Animator* const animator = any && any->isActiveAndEnabled() ? any : nullptr;
  const AnimPose pose = animator ? animator->pose() : AnimPose{};
  const Vec2 ls = Vec2(tf.localScale()) * pose.scale;
  const Vec2 shift = Vec2(pose.offset) * factor_;
  const Map own{map.scale * ls, map.scale * (pivotPoint * (Vec2(1.0f) - ls) + shift) + map.offset};
  const Rect drawn = Normalised(own(rect.min), own(rect.max));
  const float opacity = alpha * std::clamp(pose.alpha, 0.0f, 1.0f);
  out.nodes.push_back({&e, drawn, clip, factor_ * std::abs(own.scale.y), rect, opacity});
  Remember(e, parts, siblingIndex, out);
  const size_t seenIndex = seen_.size() - 1;
  {
    Seen& s = seen_.back();
    s.parentRect = parent;
    s.map = map;
    s.clip = clip;
    s.alpha = alpha;
    s.factor = factor_;
  }
  if (any) {
    Seen& s = seen_.back();
    s.animator = any;
    s.animatorId = any->id();
    s.animating = animator != nullptr;
    s.pose = pose;
  }
  const size_t node = out.nodes.size() - 1;
  for (ScrollFrame& f : scrolls_)
    if (f.viewport == &e) f.viewportNode = node;

  if (ScrollView* sv = parts.scroll; sv && sv->isActiveAndEnabled()) {
    const Entity* viewport = sv->viewport ? &sv->viewport->entity() : &e;
    const Entity* content = sv->content ? &sv->content->entity() : nullptr;
    // The viewport is the view itself or lies below it; one laid out earlier is found too.
    size_t viewportNode = kNone;
    for (size_t i = out.nodes.size(); i-- > 0;)
      if (out.nodes[i].entity == viewport) {
        viewportNode = i;
        break;
      }
    scrolls_.push_back({sv, viewport, content, viewportNode});
    ++scrollViewsMet_;
  }
  std::optional<Rect> childClip = clip;
  for (const ScrollFrame& f : scrolls_)
    if (f.viewport == &e) childClip = childClip ? childClip->Intersect(drawn) : drawn;
  const uint32_t laid = VisitChildren(e, rect, own, childClip, opacity, out);
  scrolls_.resize(scrollDepth);
  Seen& s = seen_[seenIndex];
  s.laidChildren = laid;
  s.end = uint32_t(out.nodes.size());
  s.alone = scrollDepth == 0 && nested_.size() == nestedBefore && scrollViewsMet_ == scrollViewsBefore;
}

// Everything a pass read of an element but its values: the same element, where it was, with
// the same components, so that laying out its part again visits the same elements.
bool UILayout::SameShape(const Seen& s, const UINode& n) const {
  if (!SameSelf(s, n)) return false;
  // Counted again only when a child came, went or changed its state since.
  const Entity& e = *n.entity;
  return e.childStamp() == s.childStamp || LaidChildren(e) == s.laidChildren;
}

bool UILayout::SameSelf(const Seen& s, const UINode& n) const {
  const Entity& e = *n.entity;
  if (!Alive(s.entity, &e) || !Laid(e) || e.parent() != s.parent) return false;
  const auto& siblings = Siblings(e);
  if (s.siblingIndex >= siblings.size() || siblings[s.siblingIndex] != &e) return false;
  if (s.canvas && (!Alive(s.canvasId, s.canvas) || (e.parent() && OwnLayer(e)) != s.ownLayer)) return false;
  if (s.rect && !Alive(s.rectId, s.rect)) return false;
  if (s.animator && !Alive(s.animatorId, s.animator)) return false;
  if (s.scroll) {
    if (!Alive(s.scrollId, s.scroll)) return false;
    const ScrollView& sv = *s.scroll;
    if (sv.isActiveAndEnabled() != s.scrollRunning || sv.verticalNormalizedPosition() != s.scrollPosition ||
        sv.content.id() != s.scrollContent || sv.viewport.id() != s.scrollViewport)
      return false;
  }
  return true;
}

bool UILayout::StillStands(const Seen& s, const UINode& n) const {
  if (!SameShape(s, n)) return false;
  const Transform& tf = n.entity->transform();
  if (!Same(tf.localPosition(), s.localPosition) || !Same(tf.localScale(), s.localScale)) return false;
  if (const RectTransform* rt = s.rect) {
    const RectFields& f = s.rectFields;
    if (!Same(rt->anchorMin, f.anchorMin) || !Same(rt->anchorMax, f.anchorMax) ||
        !Same(rt->anchoredPosition, f.anchoredPosition) || !Same(rt->sizeDelta, f.sizeDelta) ||
        !Same(rt->pivot, f.pivot))
      return false;
  }
  // An animation that plays, starts or stops moves what is drawn.
  if (s.animator) {
    const bool animating = s.animator->isActiveAndEnabled();
    if (animating != s.animating || (animating && s.animator->pose() != s.pose)) return false;
  }
  return true;
}

bool UILayout::CanvasStands(size_t i) const {
  const UICanvasLayout& c = canvases_[i];
  const CanvasSeen& cs = canvasSeen_[i];
  if (!Alive(cs.canvas, c.canvas) || !c.canvas->isActiveAndEnabled() || c.canvas->sortingOrder != cs.sortingOrder)
    return false;
  if (cs.scaler) {
    if (!Alive(cs.scalerId, cs.scaler) || cs.scaler->enabled() != cs.scalerEnabled ||
        cs.scaler->referenceResolution != cs.referenceResolution ||
        cs.scaler->matchWidthOrHeight != cs.matchWidthOrHeight)
      return false;
  }
  return c.canvas->transform().position() == cs.position;
}

// First every changed element is found and its part checked (nothing is laid out unless all
// can be), then each part is walked again from the inputs the pass gave it: its ancestors
// still stand, so those inputs are what a whole pass would give it too.
UILayout::Patched UILayout::Patch(Vec2 screen, std::span<const ObjectId> covered) {
  if (!ran_ || screen != screen_) return Patched::No;
  parts_.clear();
  size_t base = 0;
  for (size_t i = 0; i < canvasCount_; ++i) {
    const UICanvasLayout& c = canvases_[i];
    if (!CanvasStands(i)) return Patched::No;
    for (size_t k = 0; k < c.nodes.size();) {
      const Seen& s = seen_[base + k];
      if (StillStands(s, c.nodes[k])) {
        // Children that came, went or changed state, as many laid out as before (one shown,
        // another put away): laid out again with their parent where that can be done alone.
        if (c.nodes[k].entity->childStamp() == s.childStamp || k == 0 || !s.alone) {
          ++k;
          continue;
        }
        parts_.push_back({i, base, k, true});
        k = s.end;
        continue;
      }
      if (k == 0 || !s.alone) return Patched::No;
      bool regrow = false;
      for (size_t j = k; j < s.end && !regrow; ++j)
        if (!SameShape(seen_[base + j], c.nodes[j])) regrow = true;
      if (regrow && !SameSelf(s, c.nodes[k])) return Patched::No;
      parts_.push_back({i, base, k, regrow});
      k = s.end;
    }
    base += c.nodes.size();
  }
  if (parts_.empty() && covered.empty()) return Patched::Nothing;
  // From the last: a part that comes back larger or smaller moves only what follows it.
  bool regrown = false;
  for (auto p = parts_.rbegin(); p != parts_.rend(); ++p) {
    const size_t before = canvases_[p->canvas].nodes.size();
    if (!Relay(canvases_[p->canvas], p->base, p->node, p->regrow)) return Patched::No;
    p->delta = int64_t(canvases_[p->canvas].nodes.size()) - int64_t(before);
    p->end = size_t(int64_t(seen_[p->base + p->node].end));
    regrown = regrown || p->regrow;
  }
  if (regrown) {
    Reindex();
    // Where each part stands now: the parts before it in its canvas moved it.
    int64_t shift = 0;
    for (size_t q = 0; q < parts_.size(); ++q) {
      if (q > 0 && parts_[q].canvas != parts_[q - 1].canvas) shift = 0;
      parts_[q].node = size_t(int64_t(parts_[q].node) + shift);
      parts_[q].end = size_t(int64_t(parts_[q].end) + shift);
      shift += parts_[q].delta;
    }
  }
  for (ObjectId id : covered) {
    const auto* e = static_cast<const Entity*>(Object::Lookup(id));
    if (!e || !Laid(*e)) continue;
    const auto it = std::lower_bound(index_.begin(), index_.end(), e,
                                     [](const IndexEntry& x, const Entity* key) { return x.entity < key; });
    if (it == index_.end() || it->entity != e) return Patched::No;
    const bool inPart = std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) {
      return p.canvas == it->canvas && p.node <= it->node && it->node < p.end;
    });
    if (!inPart) return Patched::No;
  }
  return parts_.empty() ? Patched::Nothing : Patched::Parts;
}

void UILayout::Reindex() {
  index_.clear();
  for (size_t ci = 0; ci < canvasCount_; ++ci)
    for (size_t n = 0; n < canvases_[ci].nodes.size(); ++n)
      index_.push_back({canvases_[ci].nodes[n].entity, uint32_t(ci), uint32_t(n)});
  std::sort(index_.begin(), index_.end(), [](const IndexEntry& a, const IndexEntry& b) { return a.entity < b.entity; });
}

bool UILayout::Relay(UICanvasLayout& c, size_t base, size_t k, bool regrow) {
  const Seen s = seen_[base + k];
  Entity& e = *c.nodes[k].entity;
  const size_t seenMark = seen_.size();
  part_.nodes.clear();
  part_.canvas = c.canvas;
  scrolls_.clear();
  nested_.clear();
  nestedRoot_ = nullptr;
  factor_ = s.factor;
  Visit(e, s.siblingIndex, s.parentRect, s.map, s.clip, s.alpha, part_);
  const size_t n = s.end - k;
  const size_t m = part_.nodes.size();
  if (regrow) {
    // Still by itself: no scroll view or nested canvas came into the part.
    const bool ok = m > 0 && nested_.empty() && seen_[seenMark].alone;
    if (ok)
      Replace(c, base, k, n, seenMark);
    else
      seen_.resize(seenMark);
    nested_.clear();
    return ok;
  }
  bool same = m == n && nested_.empty();
  for (size_t j = 0; same && j < n; ++j) same = part_.nodes[j].entity == c.nodes[k + j].entity;
  if (same)
    for (size_t j = 0; j < n; ++j) {
      c.nodes[k + j] = part_.nodes[j];
      Seen& to = seen_[base + k + j];
      to = seen_[seenMark + j];
      to.end += uint32_t(k);
    }
  seen_.resize(seenMark);
  nested_.clear();
  return same;
}

// Puts the part laid out again (part_ and the seen entries from `seenMark`) in place of the
// `n` old nodes from `k`; the ends of the elements around it and after it move with it.
void UILayout::Replace(UICanvasLayout& c, size_t base, size_t k, size_t n, size_t seenMark) {
  const size_t m = part_.nodes.size();
  const size_t count = c.nodes.size();
  const auto delta = int64_t(m) - int64_t(n);
  for (size_t j = 0; j < count; ++j) {
    if (j >= k && j < k + n) continue;
    Seen& s = seen_[base + j];
    if (j >= k + n || s.end > k) s.end = uint32_t(int64_t(s.end) + delta);  // after it, or around it
  }
  c.nodes.erase(c.nodes.begin() + ptrdiff_t(k), c.nodes.begin() + ptrdiff_t(k + n));
  c.nodes.insert(c.nodes.begin() + ptrdiff_t(k), part_.nodes.begin(), part_.nodes.end());
  // The new entries sit at the end of seen_: taken out first, then put in place of the old.
  regrownSeen_.assign(seen_.begin() + ptrdiff_t(seenMark), seen_.end());
  for (Seen& s : regrownSeen_) s.end += uint32_t(k);
  seen_.resize(seenMark);
  seen_.erase(seen_.begin() + ptrdiff_t(base + k), seen_.begin() + ptrdiff_t(base + k + n));
  seen_.insert(seen_.begin() + ptrdiff_t(base + k), regrownSeen_.begin(), regrownSeen_.end());
}

bool UILayout::Current(Vec2 screen) const {
  if (!ran_ || screen != screen_) return false;
  size_t k = 0;
  for (size_t i = 0; i < canvasCount_; ++i) {
    if (!CanvasStands(i)) return false;
    for (const UINode& n : canvases_[i].nodes)
      if (!StillStands(seen_[k++], n)) return false;
  }
  return true;
}

}  // namespace mf
