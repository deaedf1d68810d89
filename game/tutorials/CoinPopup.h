// Replays a pop-up's animation (the state `state`, "CoinPopup" unless set) each time its
// entity is enabled, so a pooled pop-up rises and fades again at every reuse.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Animator;

class CoinPopup : public Component {
 public:
  static constexpr const char* kState = "CoinPopup";
  std::string state = kState;  // the animator state played at each enable

  void Awake() override;
  void OnEnable() override;

 private:
  Ref<Animator> anim;  // the state machine on the same entity
};

}  // namespace mf
