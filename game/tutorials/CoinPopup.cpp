/*
 * Looks the animator up once in Awake, then plays the configured state at each enable; without
 * one, nothing plays.
 */
#include "game/tutorials/CoinPopup.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"

namespace mf {

void CoinPopup::Awake() { anim = GetComponent<Animator>(); }

void CoinPopup::OnEnable() {
  if (anim) anim->Play(state);
}

}  // namespace mf

using mf::CoinPopup;
MF_TYPE(CoinPopup, mf::Component) { t.Field("state", &CoinPopup::state); }
