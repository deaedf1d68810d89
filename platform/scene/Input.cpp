/*
 * Turns queued pointer and key events into one steady state per frame. The Queue methods check and
 * normalise an event and append it; BeginFrame drops the previous frame's edges, lets ApplyQueue
 * replay the queue and takes the pointer delta from the positions before and after. Key queries
 * and QueueKey both pass names through KeyName, so an alias such as "Up" meets the same set entry
 * as "UpArrow". The module at the end creates the service and registers it as a system of the
 * world.
 */
#include "platform/scene/Input.h"

#include <array>
#include <cctype>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {

namespace {

bool IsNamedKey(std::string_view k) {
  static constexpr std::array<std::string_view, 9> kNamed = {
      "Escape", "Space", "Return", "Tab", "Backspace", "UpArrow", "DownArrow", "LeftArrow", "RightArrow"};
  for (std::string_view n : kNamed)
    if (n == k) return true;
  // Two or three characters leave one or two digits, so "F1" to "F12" pass, "F13" fails the range
  // and "F05" fails on its leading zero.
  if (k.size() >= 2 && k.size() <= 3 && k[0] == 'F') {
    int n = 0;
    for (char c : k.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 && k[1] != '0';
  }
  return false;
}

}  // namespace

Input* Input::Find() {
  Engine* e = Engine::TryCurrent();
  return e ? e->Find<Input>() : nullptr;
}

std::string Input::KeyName(std::string_view key) {
  if (key.size() == 1) {
    const auto c = static_cast<unsigned char>(key[0]);
    if (std::isalpha(c)) return std::string(1, char(std::toupper(c)));
    if (std::isdigit(c)) return std::string(key);
    return "";
  }
  if (key == "Up" || key == "Down" || key == "Left" || key == "Right") return std::string(key) + "Arrow";
  if (key == "Enter") return "Return";
  if (key == "Esc") return "Escape";
  return IsNamedKey(key) ? std::string(key) : "";
}

// An unknown name becomes "", which QueueKey never lets into the sets, so these three queries
// answer false for it.
bool Input::GetKeyDown(std::string_view key) const { return keysDown_.contains(KeyName(key)); }
bool Input::GetKey(std::string_view key) const { return keysHeld_.contains(KeyName(key)); }
bool Input::GetKeyUp(std::string_view key) const { return keysUp_.contains(KeyName(key)); }

void Input::QueuePointer(PointerPhase phase, float x, float y) {
  Event e;
  e.phase = phase;
  // A non-finite coordinate from a source keeps the last good one.
  e.position = Vec2(std::isfinite(x) ? x : pointerPosition_.x, std::isfinite(y) ? y : pointerPosition_.y);
  queue_.push_back(std::move(e));
}

bool Input::QueueKey(std::string_view key, bool down) {
  std::string name = KeyName(key);
  if (name.empty()) {
    if (Engine* eng = Engine::TryCurrent()) eng->log().Warning("Unknown key name \"" + std::string(key) + "\" ignored");
    return false;
  }
  Event e;
  e.isKey = true;
  e.key = std::move(name);
  e.down = down;
  queue_.push_back(std::move(e));
  return true;
}

void Input::BeginFrame() {
  // Only the edges are reset; the held flag and keysHeld_ carry over until a release is applied.
  pointerDown_ = pointerUp_ = false;
  keysDown_.clear();
  keysUp_.clear();
  const Vec2 before = pointerPosition_;
  ApplyQueue();
  pointerDelta_ = pointerPosition_ - before;
}

// Applies events in order, stopping before one that would make a second edge of the same
// button or key this frame; the rest waits for the next frame.
void Input::ApplyQueue() {
  bool pointerEdge = false;
  std::set<std::string, std::less<>> keyEdges;
  while (!queue_.empty()) {
    Event& e = queue_.front();
    if (e.isKey) {
      const bool held = keysHeld_.contains(e.key);
      // A repeated down for a held key, or an up for a key not held, is consumed without an edge.
      if (e.down != held) {
        // The event stays at the front and everything behind it waits too, which keeps the order
        // between keys and pointer. With down, up, down of "A" queued, three frames apply one
        // event each.
        if (keyEdges.contains(e.key)) break;
        keyEdges.insert(e.key);
        if (e.down) {
          keysHeld_.insert(e.key);
          keysDown_.insert(e.key);
        } else {
          keysHeld_.erase(e.key);
          keysUp_.insert(e.key);
        }
      }
    } else {
      const bool edge = (e.phase == PointerPhase::Down && !pointerHeld_) || (e.phase == PointerPhase::Up && pointerHeld_);
      // Tested before the position is written, so a postponed press or release does not move the
      // pointer a frame early.
      if (edge && pointerEdge) break;
      pointerPosition_ = e.position;
      if (edge) {
        pointerEdge = true;
        pointerHeld_ = e.phase == PointerPhase::Down;
        (pointerHeld_ ? pointerDown_ : pointerUp_) = true;
      }
    }
    queue_.pop_front();
  }
}

static EngineModule kInputModule("input", 20, [](Engine& e) {
  Input& input = e.Add(std::make_unique<Input>());
  e.world().AddSystem(SystemId::Input, &input);
});

}  // namespace mf
