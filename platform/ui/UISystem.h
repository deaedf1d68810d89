// The interface's frame step. At the start of each frame it lays out every canvas and
// turns the pointer into button presses: a press goes to the topmost element under the
// pointer and from there to the nearest enabled button on it or its parents; releasing
// over that same button clicks it. A drag that starts over a scroll view scrolls it and
// cancels the press.
//
// What is "under the pointer": canvases from the highest sortingOrder down, and within a
// canvas later elements over earlier ones (children over their parents, later siblings
// over earlier ones). Only elements that take touches block: images and labels with
// `raycastTarget` (on by default for images, off for labels), buttons and scroll views.
// The topmost of these decides; if its button is not interactable nothing is pressed.
// Game code may read the raw pointer from Input whatever the interface does with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UIDraw.h"
#include "platform/ui/UILayout.h"

namespace mf {

class Engine;

class UISystem : public EngineSystem {
 public:
  static constexpr float kDragThreshold = 12;  // screen pixels a press moves before it drags

  explicit UISystem(Engine& engine) : engine_(engine) {}
  /// The running engine's UI system, or null.
  [[nodiscard]] static UISystem* Find();

  /// Lays out every canvas now (the frame does it at its start and before drawing).
  void Layout();
  /// An element came or went, or a list scrolled: the next query lays out again.
  static void MarkChanged();
  /// The element a press at `screenPoint` (pixels) reaches first, or null.
  [[nodiscard]] Entity* HitTarget(Vec2 screenPoint);
  /// The interactable button a press at `screenPoint` would press, or null.
  [[nodiscard]] Button* HitTest(Vec2 screenPoint);
  /// The screen rectangle of an element active under a canvas, from an up-to-date layout.
  [[nodiscard]] std::optional<Rect> ScreenRect(const Entity& element);
  /// Visible images and labels of each canvas, from an up-to-date layout, back to front.
  [[nodiscard]] std::vector<UICanvasDraw> DrawList();

  /// The button held down right now, or null.
  [[nodiscard]] Button* pressedButton() const { return pressed_.get(); }
  [[nodiscard]] const UILayout& layout() const { return layout_; }

  void BeginFrame() override;
  void Render() override;
  void BeforeSceneLoad() override;
  void AfterSceneLoad() override { fresh_ = false; }

 private:
  // A pass is reused only while nothing can have moved an element since: within the frame
  // start, and from the render step until the next frame, as long as no element came or
  // went, no list scrolled and the screen kept its size. While game code runs (first
  // frames to after-update) every query lays out again.
  void EnsureLayout();
  void HandlePointer();
  void RunListeners(const std::function<void()>& call);
  void ResetPress();

  Engine& engine_;
  UILayout layout_;
  bool fresh_ = false;        // the last pass still stands
  bool gameRunning_ = false;  // between the frame start and the render step
  Vec2 freshScreen_{0, 0};    // screen pixels of the last pass
  int64_t freshFrame_ = -1;   // frame of the last pass
  Ref<Button> pressed_;
  Ref<ScrollView> scroll_;
  Vec2 pressPosition_{0, 0};
  Vec2 lastPosition_{0, 0};
  bool dragging_ = false;
};

}  // namespace mf
