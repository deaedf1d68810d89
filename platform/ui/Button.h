// A button: pointer-down and click call bound operations. Designer data binds them by
// name ({"entity": path} of the target, and a component type with a public operation of no
// arguments); code adds listeners to the events.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace mf {

/// One designer binding: call `method` on the component of type `component` of `target`.
struct ButtonBinding {
  Ref<Entity> target;
  std::string component;
  std::string method;
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<ButtonBinding> onPointerDownBindings;
  std::vector<ButtonBinding> onClickBindings;
  Event<> onPointerDown;
  Event<> onClick;

  [[nodiscard]] bool pressed() const { return pressed_; }

  /// Fires the pointer-down bindings and listeners (the UI system calls this).
  void PointerDown();
  /// Fires the click bindings and listeners: pointer released over the button it went down on.
  void Click();
  void SetPressed(bool p) { pressed_ = p; }

  // An element that comes or goes changes the layout.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fire(const std::vector<ButtonBinding>& bindings);
  bool pressed_ = false;
};

}  // namespace mf
