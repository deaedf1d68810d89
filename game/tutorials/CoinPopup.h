// Replays the coin pop-up animation each time its entity is enabled, so a pooled pop-up
// animates at every reuse.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Animator;

class CoinPopup : public Component {
 public:
  static constexpr const char* kState = "CoinPopup";

  void Awake() override;
  void OnEnable() override;

 private:
  Ref<Animator> anim;  // the state machine on the same entity
};

}  // namespace mf
