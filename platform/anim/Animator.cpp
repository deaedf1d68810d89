/*
 * Ties the Animator component to an AnimatorPlayer, which does the playing. Calls about triggers,
 * bools, states and the rig are passed on through Player(), which makes the player when first
 * needed. Each Update hands the player the frame's time scaled by the speed, and the operation
 * names it calls back with become method calls on the entity's components, found by reflection.
 */
#include "platform/anim/Animator.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {
namespace {

// Zero passes and holds the animation still; negative numbers, NaN and infinities do not.
bool GoodSpeed(float s) { return std::isfinite(s) && s >= 0; }

}  // namespace

MF_TYPE(Animator, mf::Component) {
  t.Field("controller", &Animator::controller);
  t.Field("speed", &Animator::speed);
  t.Check("speed", "a number >= 0", [](const Animator& a) { return GoodSpeed(a.speed); });
  // The cast is needed because currentState() is not const: reading it may create the player.
  t.Property("currentState", [](const Animator& a) { return const_cast<Animator&>(a).currentState(); });
  t.Property("rig", [](const Animator& a) { return const_cast<Animator&>(a).rig(); });
}

Animator::Animator() = default;
Animator::~Animator() = default;

// Made on first use, and again when code points the component at another controller (but
// not inside the player's own Update, which finishes on the controller it started with).
AnimatorPlayer* Animator::Player() {
  AnimatorControllerAsset* asset = controller.get();
  // A new player starts afresh, so triggers, bools, the current state and the rig set on the old
  // one are not carried over. Without a controller a player is still made, so the result is not
  // null.
  if (!player_ || (bound_ != asset && !updating_)) {
    bound_ = asset;
    player_ = std::make_unique<AnimatorPlayer>(asset ? &asset->controller() : nullptr, &world().log(), entity().Path());
  }
  return player_.get();
}

void Animator::SetTrigger(std::string_view name) { Player()->SetTrigger(name); }
void Animator::ResetTrigger(std::string_view name) { Player()->ResetTrigger(name); }
bool Animator::IsTriggerSet(std::string_view name) { return Player()->IsTriggerSet(name); }
void Animator::SetBool(std::string_view name, bool value) { Player()->SetBool(name, value); }
bool Animator::GetBool(std::string_view name) { return Player()->GetBool(name); }
void Animator::Play(std::string_view state) { Player()->Play(state); }

void Animator::SetSpeed(float s) {
  if (!GoodSpeed(s)) {
    SpeedWarning("SetSpeed: " + std::to_string(s) + " is not a speed >= 0; keeping " + std::to_string(speed));
    return;
  }
  speed = s;
}

void Animator::SetRig(std::string rig) { Player()->SetRig(std::move(rig)); }
std::string Animator::rig() { return Player()->rig(); }
std::string Animator::currentState() { return Player()->CurrentState(); }
float Animator::normalizedTime() { return Player()->NormalizedTime(); }
AnimPose Animator::pose() { return Player()->CurrentPose(); }

void Animator::Update() {
  AnimatorPlayer* p = Player();
  if (!GoodSpeed(speed)) {  // written straight into the field by code
    SpeedWarning("speed " + std::to_string(speed) + " is not a speed >= 0; playing at 1");
    speed = 1.0f;
  }
  // An event may reach code that swaps the controller and then calls back into this component.
  // While the flag is set, Player() keeps the running player instead of destroying it in the
  // middle of its own Update.
  updating_ = true;
  p->Update(world().time().deltaTime * speed, [this](const std::string& op) { CallEvent(op); });
  updating_ = false;
}

void Animator::SpeedWarning(const std::string& text) const {
  world().log().Warning("Animator of " + entity().Path() + ": " + text);
}

void Animator::CallEvent(const std::string& operation) {
  Entity& e = entity();
  // The first component that has the operation gets the call and the search ends there, even if
  // that call throws.
  for (size_t i = 0; i < e.components().size(); ++i) {
    Component& c = *e.components()[i];
    const MethodInfo* m = c.type().FindMethod(operation);
    if (!m) continue;
    // A standard exception is logged here, so it does not cut short the player's Update or skip
    // the reset of updating_.
    try {
      m->invoke(c);
    } catch (const std::exception& ex) {
      world().log().Error("Animation event " + operation + " of " + c.type().name + " on '" + e.Path() +
                          "' failed: " + ex.what());
    }
    return;
  }
  world().log().Warning("Animator on '" + e.Path() + "': no component has the operation \"" + operation + "\"");
}

}  // namespace mf
