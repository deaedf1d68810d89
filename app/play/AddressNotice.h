// The notice the window shows when an address (the privacy policy) cannot be opened because
// the machine has no browser opener: the address in full, a button that copies it to the
// clipboard and one that closes the notice. While it shows it takes every press, so a press
// on it never reaches the game below. The choices and the drawing live here; the front end
// does the copying.
#pragma once

#include <functional>
#include <string>

#include "app/window/RenderFrame.h"
#include "platform/math/Math.h"

namespace mf {

class AddressNotice {
 public:
  enum class Action { None, Copy, Close };

  void Show(std::string address);
  void Close();
  [[nodiscard]] bool showing() const { return showing_; }
  [[nodiscard]] const std::string& address() const { return address_; }
  /// The copy button reads "Copied" from now on, until the notice shows again.
  void MarkCopied() { copied_ = true; }

  /// The pointer went down at `p` (drawable pixels, origin bottom left) in a `w` × `h` window.
  void PointerDown(Vec2 p, float w, float h);
  /// The pointer came up at `p`: the action of the button it went down on and is still over.
  /// Close closes the notice here.
  Action PointerUp(Vec2 p, float w, float h);

  /// The current language's text for a key, or the fall-back.
  using Translate = std::function<std::string(const std::string& key, const std::string& fallback)>;
  /// The panel, the address and the two buttons for a `w` × `h` window; empty while hidden.
  [[nodiscard]] gfx::UiLayer Layer(float w, float h, const Translate& translate = nullptr) const;
  /// The button of `action` (Copy or Close) in a `w` × `h` window.
  [[nodiscard]] static gfx::UiRect ButtonRect(Action action, float w, float h);

 private:
  [[nodiscard]] static gfx::UiRect PanelRect(float w, float h);
  [[nodiscard]] Action ButtonAt(Vec2 p, float w, float h) const;

  bool showing_ = false;
  bool copied_ = false;
  std::string address_;
  Action held_ = Action::None;
};

}  // namespace mf
