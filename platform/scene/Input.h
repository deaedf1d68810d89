// Pointer and keyboard state for one frame. Sources (the window front end, the automation
// driver, tests) queue events at any time; the queue is applied when the next frame begins,
// so every component sees the same state for the whole frame. A press and a release that
// arrive before one frame are spread over two frames, so no edge is ever lost.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/EngineSystem.h"
#include "platform/math/Math.h"

namespace mf {

enum class PointerPhase { Down, Move, Up };

class Input : public EngineSystem {
 public:
  /// The running engine's input service, or null when there is none.
  [[nodiscard]] static Input* Find();

  // --- primary pointer (mouse button or finger); positions in pixels, origin bottom left
  /// The button went down this frame.
  [[nodiscard]] bool GetPointerDown() const { return pointerDown_; }
  /// The button is held during this frame (true on the frame it went down too).
  [[nodiscard]] bool GetPointer() const { return pointerHeld_; }
  /// The button went up this frame.
  [[nodiscard]] bool GetPointerUp() const { return pointerUp_; }
  [[nodiscard]] Vec2 pointerPosition() const { return pointerPosition_; }
  /// Pointer movement since the previous frame, pixels.
  [[nodiscard]] Vec2 pointerDelta() const { return pointerDelta_; }

  // --- keys by name: "A".."Z", "0".."9", "Escape", "Space", "Return", "Tab", "Backspace",
  // "F1".."F12", "UpArrow", "DownArrow", "LeftArrow", "RightArrow" ("Up" etc. also accepted)
  /// The key went down this frame.
  [[nodiscard]] bool GetKeyDown(std::string_view key) const;
  /// The key is held during this frame.
  [[nodiscard]] bool GetKey(std::string_view key) const;
  /// The key went up this frame.
  [[nodiscard]] bool GetKeyUp(std::string_view key) const;
  /// The canonical name of a key ("a" -> "A", "Up" -> "UpArrow"), or "" when unknown.
  [[nodiscard]] static std::string KeyName(std::string_view key);

  /// Whether the system pointer should be drawn; the window front end applies it.
  [[nodiscard]] bool cursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

  // --- sources
  /// Queues a pointer event at pixel (x, y); applied at the start of the next frame.
  void QueuePointer(PointerPhase phase, float x, float y);
  /// Queues a key going down or up; an unknown name is refused with a warning (false).
  bool QueueKey(std::string_view key, bool down);
  /// Events still waiting for a frame.
  [[nodiscard]] size_t queuedCount() const { return queue_.size(); }

  void BeginFrame() override;

 private:
  struct Event {
    bool isKey = false;
    PointerPhase phase = PointerPhase::Move;
    Vec2 position{0, 0};
    std::string key;
    bool down = false;
  };
  void ApplyQueue();

  std::deque<Event> queue_;
  bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
  Vec2 pointerPosition_{0, 0};
  Vec2 pointerDelta_{0, 0};
  std::set<std::string, std::less<>> keysHeld_, keysDown_, keysUp_;
  bool cursorVisible_ = true;
};

}  // namespace mf
