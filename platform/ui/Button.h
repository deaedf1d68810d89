// A button: pointer-down and click call bound operations. Designer data names them (the
// target entity, a component type and a public operation of no arguments); the loader
// resolves each once to the component and its operation. Code adds listeners to the events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace mf {

struct MethodInfo;

/// One designer binding: call `operation` on `target`. A copied button's bindings to
/// components inside the copy point at the copy's components.
struct ButtonBinding {
  Ref<Component> target;
  const MethodInfo* operation = nullptr;

  /// The binding to `target`'s registered operation of that name; without an operation when
  /// the type has none of that name.
  static ButtonBinding To(Component& target, std::string_view operation);
};

class Button : public Component {
 public:
  bool interactable = true;
  std::string pressSound = "click";  // clip played when the pointer goes down on it; "" for none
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
