// The interface's frame step. At the start of each frame it brings the layout up to date and
// turns the pointer into button presses: a press goes to the topmost element under the
// pointer and from there to the nearest enabled button on it or its parents; releasing
// over that same button clicks it. A drag that starts over a scroll view scrolls it and
// cancels the press.
//
// What is "under the pointer": canvases from the highest sortingOrder down (a nested canvas
// that overrides sorting counts as a canvas of its own, see Canvas), and within a
// canvas later elements over earlier ones (children over their parents, later siblings
// over earlier ones). Only elements that take touches block: images and labels with
// `raycastTarget` (on by default for images, off for labels), buttons and scroll views.
// The topmost of these decides; if its button is not interactable nothing is pressed.
// Game code may read the raw pointer from Input whatever the interface does with it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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
  static constexpr size_t kElementsChangedRoom = 64;

  explicit UISystem(Engine& engine) : engine_(engine) {}
  /// The running engine's UI system, or null.
  [[nodiscard]] static UISystem* Find();

  /// Lays out every canvas now, whether or not anything changed.
  void Layout();
  /// Lays out only when the last pass no longer stands: something reported a change, or the
  /// pass's own check finds the screen, a canvas or an element changed (see UILayout). So a
  /// frame in which nothing moved lays nothing out, and queries reuse the frame's pass.
  void EnsureLayout();
  /// Something the layout cannot see by itself changed (an element or canvas came or went):
  /// the next query or frame step lays out again.
  static void MarkChanged();
  /// An element's rect transform came or went: laid out again in part when the part around it
  /// is (its parent's children changed with it), else in a whole pass.
  static void MarkElementChanged(const Entity& element);
  /// The element a press at `screenPoint` (pixels) reaches first, or null.
  [[nodiscard]] Entity* HitTarget(Vec2 screenPoint);
  /// The interactable button a press at `screenPoint` would press, or null.
  [[nodiscard]] Button* HitTest(Vec2 screenPoint);
  /// The screen rectangle of an element active under a canvas, from an up-to-date layout.
  [[nodiscard]] std::optional<Rect> ScreenRect(const Entity& element);
  /// Visible images and labels of each canvas, from an up-to-date layout, back to front.
  /// Transient: the next call rewrites it in place.
  [[nodiscard]] std::span<const UICanvasDraw> DrawList();
  /// Layout passes run so far (for tests and benchmarks of the frame's work).
  [[nodiscard]] uint64_t layoutPasses() const { return passes_; }
  /// Of those, the passes that laid out only the elements whose values changed.
  [[nodiscard]] uint64_t partialLayoutPasses() const { return partialPasses_; }

  /// The button held down right now, or null.
  [[nodiscard]] Button* pressedButton() const { return pressed_.get(); }
  [[nodiscard]] const UILayout& layout() const { return layout_; }

  void BeginFrame() override;
  void Render() override;
  void BeforeSceneLoad() override;
  void AfterSceneLoad() override { changed_ = true; }

 private:
  void HandlePointer();
  void ResetPress();

  Engine& engine_;
  UILayout layout_;
  bool changed_ = true;  // reported since the last pass
  std::vector<ObjectId> elementsChanged_;  // reported since the last pass, for a part to cover
  uint64_t passes_ = 0;
  uint64_t partialPasses_ = 0;
  std::vector<UICanvasDraw> draw_;  // never shrinks, so item lists keep their storage
  size_t drawCount_ = 0;
  Ref<Button> pressed_;
  Ref<ScrollView> scroll_;
  Vec2 pressPosition_{0, 0};
  Vec2 lastPosition_{0, 0};
  bool dragging_ = false;
};

}  // namespace mf
