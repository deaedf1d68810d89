#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cmath>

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

Rect Normalised(Vec2 a, Vec2 b) { return Rect{glm::min(a, b), glm::max(a, b)}; }

}  // namespace

struct UILayout::ScrollFrame {
  ScrollView* view;
  const Entity* viewport;
  const Entity* content;
};

UILayout::UILayout() = default;
UILayout::~UILayout() = default;

const UINode* UILayout::Find(const Entity& e) const {
  auto it = index_.find(&e);
  if (it == index_.end()) return nullptr;
  return &canvases_[it->second.first].nodes[it->second.second];
}

void UILayout::Run(World& world, Vec2 screen) {
  index_.clear();
  std::vector<Canvas*> roots;
  for (Canvas* c : Canvas::Running(world)) {
    if (!c->isActiveAndEnabled() || c->entity().destroyPending()) continue;
    const Entity* p = c->entity().parent();
    if (p && p->GetComponentInParent<Canvas>()) continue;  // an element of the outer canvas
    roots.push_back(c);
  }
  // Scene order first, so equal sortingOrders keep it.
  std::sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return SceneOrder::Before(*a, *b); });
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });

  // The node lists keep their storage from pass to pass.
  canvases_.resize(roots.size());
  for (size_t canvasIndex = 0; canvasIndex < roots.size(); ++canvasIndex) {
    Canvas* c = roots[canvasIndex];
    UICanvasLayout& out = canvases_[canvasIndex];
    out.nodes.clear();
    out.canvas = c;
    out.sortingOrder = c->sortingOrder;
    const CanvasScaler* scaler = c->GetComponent<CanvasScaler>();
    factor_ = scaler && scaler->enabled() ? scaler->ScaleFactor(screen) : 1.0f;
    out.scaleFactor = factor_;
    Entity& e = c->entity();
    e.transform().SetLocalScale(Vec3(factor_));
    if (ParentInvertible(e)) e.transform().SetPosition(Vec3(screen * 0.5f, 0.0f));
    const Rect full{{0, 0}, screen};
    out.nodes.push_back({&e, full, std::nullopt, factor_, full});
    index_[&e] = {canvasIndex, 0};
    scrolls_.clear();
    // Layout runs no callbacks, so the child lists cannot change under the walk.
    for (Entity* ch : e.children()) Visit(*ch, full, Map{}, std::nullopt, out);
  }
}

void UILayout::Visit(Entity& e, const Rect& parent, const Map& map, const std::optional<Rect>& clip,
                     UICanvasLayout& out) {
  if (!e.activeInHierarchy() || e.destroyPending()) return;
  const size_t scrollDepth = scrolls_.size();
  Transform& tf = e.transform();
  Rect rect = parent;
  Vec2 pivotPoint = parent.center();
  if (auto* rt = e.GetComponent<RectTransform>()) {
    const ScrollFrame* owner = nullptr;
    for (const ScrollFrame& f : scrolls_)
      if (f.content == &e) owner = &f;
    if (owner) {
      // The scroll position decides where the content stands; its top moves by the
      // part of the list that lies above the viewport.
      const UINode* vp = Find(*owner->viewport);
      const Rect viewport = vp ? vp->layoutRect : parent;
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

  // The element's own scale acts around its pivot, on itself and its children.
  const Vec2 ls(tf.localScale());
  const Map own{map.scale * ls, map.scale * pivotPoint * (Vec2(1.0f) - ls) + map.offset};
  const Rect drawn = Normalised(own(rect.min), own(rect.max));
  const size_t canvasIndex = size_t(&out - canvases_.data());
  out.nodes.push_back({&e, drawn, clip, factor_ * std::abs(own.scale.y), rect});
  index_[&e] = {canvasIndex, out.nodes.size() - 1};

  if (auto* sv = e.GetComponent<ScrollView>(); sv && sv->isActiveAndEnabled()) {
    const Entity* viewport = sv->viewport ? &sv->viewport->entity() : &e;
    const Entity* content = sv->content ? &sv->content->entity() : nullptr;
    scrolls_.push_back({sv, viewport, content});
  }
  std::optional<Rect> childClip = clip;
  for (const ScrollFrame& f : scrolls_)
    if (f.viewport == &e) childClip = childClip ? childClip->Intersect(drawn) : drawn;
  for (Entity* ch : e.children()) Visit(*ch, rect, own, childClip, out);
  scrolls_.resize(scrollDepth);
}

}  // namespace mf
