// Canvases and elements built in code, and a pointer driven through Input's queue.
#pragma once

#include "platform/scene/Input.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "tests/support/EngineFixture.h"

namespace mf::test {

class UITest : public EngineTest {
 protected:
  Input& input() { return *engine_->Find<Input>(); }
  UISystem& ui() { return *engine_->Find<UISystem>(); }
  void SetScreen(float w, float h) { ASSERT_TRUE(engine_->Find<Screen>()->SetSize(w, h)); }

  Entity& MakeCanvas(const char* name, int order = 0, float match = 0) {
    Entity& e = world().CreateEntity(name);
    e.AddComponent<Canvas>().sortingOrder = order;
    e.AddComponent<CanvasScaler>().matchWidthOrHeight = match;
    return e;
  }
  /// An element with a rect transform (reference pixels), anchored at one point.
  Entity& MakeElement(Entity& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    Entity& e = world().CreateEntity(name, &parent);
    RectTransform& rt = e.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return e;
  }
  /// A button with an image, counting its pointer-downs and clicks.
  Button& MakeButton(Entity& parent, const char* name, Vec2 position, Vec2 size, int* downs, int* clicks) {
    Entity& e = MakeElement(parent, name, Vec2(0.5f), position, size);
    e.AddComponent<Image>();
    Button& b = e.AddComponent<Button>();
    b.onPointerDown.Add([downs] { ++*downs; });
    b.onClick.Add([clicks] { ++*clicks; });
    return b;
  }

  void Press(Vec2 p) { input().QueuePointer(PointerPhase::Down, p.x, p.y); Frames(1); }
  void Move(Vec2 p) { input().QueuePointer(PointerPhase::Move, p.x, p.y); Frames(1); }
  void Release(Vec2 p) { input().QueuePointer(PointerPhase::Up, p.x, p.y); Frames(1); }
};

}  // namespace mf::test
