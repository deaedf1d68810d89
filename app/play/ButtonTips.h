// One-line tips for the game's main buttons, as desktop games give them: resting the mouse on
// a button shows what it does and what it costs; on a touch screen a long press shows it
// instead, and that press never reaches the button (a press is held back until it is known
// to be a tap, a drag or a long press). The pointer logic and the drawing live here; the
// front end says where the buttons are and what their tips read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/window/RenderFrame.h"
#include "platform/math/Math.h"

namespace mf {

class ButtonTips {
 public:
  /// Seconds of real time the mouse rests on a button, or a finger presses it, before its tip shows.
  static constexpr double kHoverSeconds = 0.6;
  static constexpr double kLongPressSeconds = 0.5;
  /// Pixels a finger may wander and still be pressing, not dragging.
  static constexpr float kSlop = 14;

  /// A button with a tip this frame: where it is (drawable pixels, origin bottom left) and
  /// which it is (its text is asked for only when its tip shows).
  struct Target {
    gfx::UiRect rect;
    int id = 0;
  };
  using TextOf = std::function<std::string(int id)>;
  /// The pointer as the window saw it this frame.
  struct Pointer {
    Vec2 at{0, 0};
    bool down = false, held = false, up = false;
    bool touch = false;  // from a finger, not the mouse
  };
  /// What the game gets of it: a press may come late (at the place it started), or never.
  struct Feed {
    bool down = false;
    Vec2 downAt{0, 0};
    bool up = false;
  };

  /// One frame at real time `now` (seconds); `targets` are the buttons with a tip now.
  Feed Frame(double now, const Pointer& pointer, const std::vector<Target>& targets, const TextOf& textOf);
  /// Takes the tip away (a menu came up); the pointer's state is kept.
  void Hide() { showing_ = false; }
  /// The tip showing now, if any.
  [[nodiscard]] const std::string* Showing() const { return showing_ ? &text_ : nullptr; }
  /// The tip's box just above its button, kept inside a `w` × `h` window; none while no tip shows.
  [[nodiscard]] std::optional<gfx::UiLayer> Layer(float w, float h) const;

 private:
  [[nodiscard]] static int TargetAt(Vec2 p, const std::vector<Target>& targets);

  // Mouse hover.
  int hovered_ = -1;
  double hoverSince_ = 0;
  int pressedOn_ = -1;  // the button last clicked, while the mouse stays on it
  // A finger's press held back from the game.
  bool pending_ = false;
  Vec2 pressAt_{0, 0};
  double pressSince_ = 0;
  bool swallow_ = false;  // a long press showed its tip: its release goes nowhere
  bool upNext_ = false;   // a tap let through: its release follows a frame after its press
  // The tip.
  bool showing_ = false;
  std::string text_;
  gfx::UiRect anchor_;  // the button the tip is of
};

}  // namespace mf
