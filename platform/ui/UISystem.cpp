#include "platform/ui/UISystem.h"

#include <algorithm>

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
    // A button counts even when it is not interactable, so it still blocks what lies beneath it.
    if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const ScrollView*>(c.get())) return true;
  }
  return false;
}

// The nearest enabled component of type T on `e` or its parents, up to the canvas.
template <class T>
T* NearestUp(Entity* e) {
  for (; e; e = e->parent()) {
    if (T* t = e->GetComponent<T>(); t && t->isActiveAndEnabled()) return t;
    // Tested after the component, so one on the canvas entity itself is found. A nested canvas
    // does not end the climb; only the outermost does.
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
  layout_.Run(engine_.world(), Screen::Size());
  changed_ = false;
  elementsChanged_.clear();
  ++passes_;
}

void UISystem::MarkChanged() {
  // With no UI system there is nothing to mark: a new one starts out as changed.
  if (UISystem* ui = Find()) ui->changed_ = true;
}

void UISystem::MarkElementChanged(const Entity& element) {
  UISystem* ui = Find();
  if (!ui || ui->changed_) return;
  // A crowd of them is a whole pass anyway.
  if (ui->elementsChanged_.size() >= kElementsChangedRoom) {
    ui->changed_ = true;
    return;
  }
  ui->elementsChanged_.push_back(element.id());
}

// Elements whose values alone changed (a pop-up flying, a button's press animation), and
// elements whose children came or went (a pop-up shown or put away), are laid out again by
// themselves; anything else takes a whole pass.
void UISystem::EnsureLayout() {
  if (!changed_) {
    const UILayout::Patched p = layout_.Patch(Screen::Size(), elementsChanged_);
    if (p != UILayout::Patched::No) elementsChanged_.clear();
    if (p == UILayout::Patched::Nothing) return;
    if (p == UILayout::Patched::Parts) {
      ++passes_;
      ++partialPasses_;
      return;
    }
  }
  Layout();
}

Entity* UISystem::HitTarget(Vec2 p) {
  EnsureLayout();
  const auto canvases = layout_.canvases();
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c)
    for (auto n = (*c)->nodes.rbegin(); n != (*c)->nodes.rend(); ++n) {
      if (!n->rect.Contains(p) || (n->clip && !n->clip->Contains(p))) continue;
      if (TakesTouches(*n->entity)) return n->entity;
    }
  return nullptr;
}

Button* UISystem::HitTest(Vec2 p) {
  Button* b = NearestUp<Button>(HitTarget(p));
  // The climb ends at the nearest enabled button: if that one is not interactable, an outer button
  // does not get the press instead.
  return b && b->interactable ? b : nullptr;
}

std::optional<Rect> UISystem::ScreenRect(const Entity& element) {
  EnsureLayout();
  if (const UINode* n = layout_.Find(element)) return n->rect;
  return std::nullopt;
}

std::span<const UICanvasDraw> UISystem::DrawList() {
  EnsureLayout();
  // Rewritten in place: items and their texts keep their storage from frame to frame.
  const auto canvases = layout_.canvases();
  drawCount_ = canvases.size();
  if (draw_.size() < drawCount_) draw_.resize(drawCount_);
  for (size_t ci = 0; ci < drawCount_; ++ci) {
    const UICanvasLayout& c = *canvases[ci];
    UICanvasDraw& d = draw_[ci];
    d.sortingOrder = c.sortingOrder;
    size_t count = 0;
    for (const UINode& n : c.nodes) {
      // A button's look covers what lies on it: its children are most of what shows.
      const Button* button = NearestUp<Button>(n.entity);
      const bool pressed = button && button->pressed();
      const bool disabled = button && !button->interactable;
      for (const auto& comp : n.entity->components()) {
        if (!comp->isActiveAndEnabled()) continue;
        const auto* image = dynamic_cast<const Image*>(comp.get());
        const auto* text = image ? nullptr : dynamic_cast<const Text*>(comp.get());
        if (!image && !text) continue;
        if (count == d.items.size()) d.items.emplace_back();
        UIDrawItem& item = d.items[count++];
        item.kind = image ? UIDrawItem::Kind::Image : UIDrawItem::Kind::Text;
        item.rect = n.rect;
        item.clip = n.clip;
        item.color = image ? image->color : text->color;
        item.color.a *= n.alpha;
        item.pressed = pressed;
        item.disabled = disabled;
        item.fillMethod = image ? image->fillMethod : FillMethod::None;
        item.fillAmount = image ? image->fillAmount() : 1.0f;
        item.sprite.assign(image ? std::string_view(image->sprite) : std::string_view());
        item.text.assign(text ? std::string_view(text->text) : std::string_view());
        item.fontSize = text ? text->fontSize * n.scale : 0.0f;
        item.alignment = text ? text->alignment : TextAlign::Center;
        item.bold = text && text->bold;
      }
    }
    d.items.resize(count);
  }
  return {draw_.data(), drawCount_};
}

void UISystem::BeginFrame() {
  EnsureLayout();
  HandlePointer();
}

// Nothing to lay out at the frame's end: the front end's draw list (collected next) and every
// query bring the layout up to date themselves, so a headless frame checks it once.
void UISystem::Render() {}

void UISystem::BeforeSceneLoad() {
  ResetPress();
  changed_ = true;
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
    // Button and scroll view are both sought from the same target, so a press on a list's button
    // can still become a drag of the list.
    Entity* target = HitTarget(p);
    Button* b = NearestUp<Button>(target);
    scroll_ = NearestUp<ScrollView>(target);
    pressPosition_ = lastPosition_ = p;
    if (b && b->interactable) {
      pressed_ = b;
      b->SetPressed(true);
      b->PointerDown();
    }
  } else if (input->GetPointer()) {
    ScrollView* sv = scroll_.get();
    if (sv && sv->isActiveAndEnabled() && sv->vertical) {
      // Measured from the press, so slow movement adds up to a drag. The last position follows
      // along even before that, so the list does not jump when the drag begins: pressed at y =
      // 100, then at 108 and 115, it scrolls by 7, not 15.
      if (!dragging_ && glm::distance(p, pressPosition_) > kDragThreshold) {
        dragging_ = true;
        if (Button* b = pressed_.get()) b->SetPressed(false);
        pressed_.Reset();
      }
      if (dragging_) sv->ScrollByPixels(p.y - lastPosition_.y);
    }
    lastPosition_ = p;
  }
  // Not an `else`: a press and release reported in the same frame still make a click.
  if (input->GetPointerUp()) {
    Button* b = pressed_.get();
    if (b) {
      // Cleared before the click, and also when the pointer has left the button and no click
      // follows.
      b->SetPressed(false);
      if (HitTest(p) == b) b->Click();  // listeners' changes show in this check's pass
    }
    pressed_.Reset();
    scroll_.Reset();
    dragging_ = false;
  }
}

static EngineModule kUiModule("ui", 30, [](Engine& e) {
  UISystem& ui = e.Add(std::make_unique<UISystem>(e));
  e.world().AddSystem(SystemId::Interface, &ui);
});

}  // namespace mf
