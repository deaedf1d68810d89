// A pointer-hand picture that follows the pointer and plays a press animation ("Down").
// With `hideMouse` it hides the system pointer while it runs, and gives it back when
// disabled or destroyed (the window front end shows it whenever the window loses focus).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Animator;

class HandCanvas : public Component {
 public:
  static constexpr const char* kDownParameter = "Down";

  Ref<Entity> content;  // the hand picture
  Ref<Animator> anim;   // the hand's state machine
  bool hideMouse = false;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void HidePointer();
  bool hidden_ = false;  // this hand hid the system pointer
};

}  // namespace mf
