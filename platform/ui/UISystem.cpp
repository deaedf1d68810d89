#include "platform/ui/UISystem.h"

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/scene/Input.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mf {

namespace {

bool TakesTouches(const Entity& e) {
  for (const auto& c : e.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* i = dynamic_cast<const Image*>(c.get()); i && i->raycastTarget) return true;
    if (auto* t = dynamic_cast<const Text*>(c.get()); t && t->raycastTarget) return true;
    if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const ScrollView*>(c.get())) return true;
  }
  return false;
}

// The nearest enabled component of type T on `e` or its parents, up to the canvas.
template <class T>
T* NearestUp(Entity* e) {
  for (; e; e = e->parent()) {
    if (T* t = e->GetComponent<T>(); t && t->isActiveAndEnabled()) return t;
    if (e->GetComponent<Canvas>() && !(e->parent() && e->parent()->GetComponentInParent<Canvas>())) break;
  }
  return nullptr;
}

}  // namespace

UISystem* UISystem::Find() {
  Engine* e = Engine::TryCurrent();
  return e ? e->Find<UISystem>() : nullptr;
}

void UISystem::Layout() {
  freshScreen_ = Screen::Size();
  layout_.Run(engine_.world(), freshScreen_);
  fresh_ = true;
  freshFrame_ = engine_.time().frameCount;
}

void UISystem::MarkChanged() {
  if (UISystem* ui = Find()) ui->fresh_ = false;
}

void UISystem::EnsureLayout() {
  if (gameRunning_ || !fresh_ || freshFrame_ != engine_.time().frameCount || freshScreen_ != Screen::Size())
    Layout();
}

Entity* UISystem::HitTarget(Vec2 p) {
  EnsureLayout();
  const auto& canvases = layout_.canvases();
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c)
    for (auto n = c->nodes.rbegin(); n != c->nodes.rend(); ++n) {
      if (!n->rect.Contains(p) || (n->clip && !n->clip->Contains(p))) continue;
      if (TakesTouches(*n->entity)) return n->entity;
    }
  return nullptr;
}

Button* UISystem::HitTest(Vec2 p) {
  Button* b = NearestUp<Button>(HitTarget(p));
  return b && b->interactable ? b : nullptr;
}

std::optional<Rect> UISystem::ScreenRect(const Entity& element) {
  EnsureLayout();
  if (const UINode* n = layout_.Find(element)) return n->rect;
  return std::nullopt;
}

std::vector<UICanvasDraw> UISystem::DrawList() {
  EnsureLayout();
  std::vector<UICanvasDraw> out;
  for (const UICanvasLayout& c : layout_.canvases()) {
    UICanvasDraw d;
    d.sortingOrder = c.sortingOrder;
    for (const UINode& n : c.nodes) {
      const Button* button = n.entity->GetComponent<Button>();
      const bool pressed = button && button->pressed();
      for (const auto& comp : n.entity->components()) {
        if (!comp->isActiveAndEnabled()) continue;
        UIDrawItem item;
        item.rect = n.rect;
        item.clip = n.clip;
        item.pressed = pressed;
        if (auto* i = dynamic_cast<const Image*>(comp.get())) {
          item.kind = UIDrawItem::Kind::Image;
          item.color = i->color;
          item.fillMethod = i->fillMethod;
          item.fillAmount = i->fillAmount();
          item.sprite = i->sprite;
        } else if (auto* t = dynamic_cast<const Text*>(comp.get())) {
          item.kind = UIDrawItem::Kind::Text;
          item.color = t->color;
          item.text = t->text;
          item.fontSize = t->fontSize * n.scale;
          item.alignment = t->alignment;
          item.bold = t->bold;
        } else {
          continue;
        }
        d.items.push_back(std::move(item));
      }
    }
    out.push_back(std::move(d));
  }
  return out;
}

void UISystem::BeginFrame() {
  gameRunning_ = false;
  Layout();
  HandlePointer();
  gameRunning_ = true;
}

void UISystem::Render() {
  gameRunning_ = false;
  Layout();
}

void UISystem::BeforeSceneLoad() {
  ResetPress();
  fresh_ = false;
}

void UISystem::RunListeners(const std::function<void()>& call) {
  // Listeners are game code: their queries lay out afresh, and so does the release after them.
  gameRunning_ = true;
  call();
  gameRunning_ = false;
  fresh_ = false;
}

void UISystem::ResetPress() {
  if (Button* b = pressed_.get()) b->SetPressed(false);
  pressed_.Reset();
  scroll_.Reset();
  dragging_ = false;
}

void UISystem::HandlePointer() {
  Input* input = engine_.Find<Input>();
  if (!input) return;
  const Vec2 p = input->pointerPosition();
  if (input->GetPointerDown()) {
    ResetPress();  // an earlier press that never saw its release
    Entity* target = HitTarget(p);
    Button* b = NearestUp<Button>(target);
    scroll_ = NearestUp<ScrollView>(target);
    pressPosition_ = lastPosition_ = p;
    if (b && b->interactable) {
      pressed_ = b;
      b->SetPressed(true);
      RunListeners([b] { b->PointerDown(); });
    }
  } else if (input->GetPointer()) {
    ScrollView* sv = scroll_.get();
    if (sv && sv->isActiveAndEnabled() && sv->vertical) {
      if (!dragging_ && glm::distance(p, pressPosition_) > kDragThreshold) {
        dragging_ = true;
        if (Button* b = pressed_.get()) b->SetPressed(false);
        pressed_.Reset();
      }
      if (dragging_) sv->ScrollByPixels(p.y - lastPosition_.y);
    }
    lastPosition_ = p;
  }
  if (input->GetPointerUp()) {
    Button* b = pressed_.get();
    if (b) {
      b->SetPressed(false);
      if (HitTest(p) == b) RunListeners([b] { b->Click(); });
    }
    pressed_.Reset();
    scroll_.Reset();
    dragging_ = false;
  }
}

static EngineModule kUiModule("ui", 30, [](Engine& e) {
  UISystem& ui = e.Add(std::make_unique<UISystem>(e));
  e.world().AddSystem(&ui);
});

}  // namespace mf
