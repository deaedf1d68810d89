/*
 * Connects an entity to an AnimatorPlayer that is built on demand from the controller asset, so no
 * call needs a separate setup step first. Update scales the frame time and advances the player,
 * which hands the operation name of each crossed event back to CallEvent; that finds the name in
 * handlers_ and invokes the matching component method. The player, handlers_ and bound_ are
 * replaced together in Player(), so they describe the same controller. The load-time rule on the
 * controller field uses the same FindHandler search as playback.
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

// The finite test is what rejects infinity, which would pass s >= 0. Zero is accepted.
bool GoodSpeed(float s) { return std::isfinite(s) && s >= 0; }

}  // namespace

MF_TYPE(Animator, mf::Component) {
  t.Field("controller", &Animator::controller);
  t.Field("speed", &Animator::speed);
  t.Check("speed", "a number >= 0", [](const Animator& a) { return GoodSpeed(a.speed); });
  // Resolved at load like a button's binding: a misspelt operation would otherwise fail at
  // every firing.
  t.Rule("controller", [](const Animator& a) -> std::string {
    const AnimatorControllerAsset* c = a.controller.get();
    // An animator without a controller is valid: it gets a player that has no states.
    if (!c) return "";
    for (const AnimEvent& ev : c->controller().events) {
      if (Animator::FindHandler(a.entity(), ev.operation)) continue;
      std::string types;
      for (const auto& comp : a.entity().components()) types += (types.empty() ? "" : ", ") + comp->type().name;
      return "a controller whose events name operations of this entity's components (" + types + "); event \"" +
             ev.operation + "\" of state \"" + ev.state + "\" names none of them";
    }
    return "";
  });
  // The getters are non-const because reading them may create the player, hence the casts.
  t.Property("currentState", [](const Animator& a) { return const_cast<Animator&>(a).currentState(); });
  t.Property("rig", [](const Animator& a) { return const_cast<Animator&>(a).rig(); });
}

Animator::Animator() = default;
Animator::~Animator() = default;

// Made on first use, and again when code points the component at another controller (but
// not inside the player's own Update, which finishes on the controller it started with).
AnimatorPlayer* Animator::Player() {
  AnimatorControllerAsset* asset = controller.get();
  // A replacement player starts over: state, parameter values, set triggers and a changed rig are
  // lost. While updating_ is set, a handler that calls back in still gets the running player,
  // which would otherwise be destroyed in the middle of its own Update.
  if (!player_ || (bound_ != asset && !updating_)) {
    bound_ = asset;
    // A null asset still yields a player, so the result is never null and the forwarders below
    // need no check.
    player_ = std::make_unique<AnimatorPlayer>(asset ? &asset->controller() : nullptr, &world().log(), entity().Path());
    ResolveHandlers(asset ? &asset->controller() : nullptr);
  }
  return player_.get();
}

Component* Animator::FindHandler(const Entity& e, std::string_view operation) {
  for (const auto& c : e.components())
    if (c->type().FindMethod(operation)) return c.get();
  return nullptr;
}

void Animator::ResolveHandlers(const AnimatorController* c) {
  handlers_.clear();
  if (!c) return;
  for (const AnimEvent& ev : c->events) {
    bool known = false;
    // Operations are kept once each: events naming step, step and land give two handlers.
    for (const Handler& h : handlers_) known = known || h.operation == ev.operation;
    if (known) continue;
    Handler h;
    h.operation = ev.operation;
    if (Component* comp = FindHandler(entity(), ev.operation)) {
      h.component = comp;
      h.method = comp->type().FindMethod(ev.operation);
    }
    // Stored even when no component was found, so that CallEvent has an entry on which to retry
    // and to remember its warning.
    handlers_.push_back(std::move(h));
  }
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
    // Written back so that one bad write warns once, not every frame. The last good value has
    // already been overwritten, so there is none to return to.
    speed = 1.0f;
  }
  updating_ = true;
  // A frame of 0.02 s at speed 1.5 advances the player by 0.03 s; the state's own speed is applied
  // later, inside the player.
  p->Update(world().time().deltaTime * speed, [this](const std::string& op) { CallEvent(op); });
  updating_ = false;
}

void Animator::SpeedWarning(const std::string& text) const {
  world().log().Warning("Animator of " + entity().Path() + ": " + text);
}

void Animator::CallEvent(const std::string& operation) {
  Handler* h = nullptr;
  for (Handler& x : handlers_)
    if (x.operation == operation) h = &x;
  if (!h) return;  // not an event of the controller in use
  if (!h->component) {  // removed since, or never there: looked for again, told once
    // Repeated at each firing while unresolved, so a component added later starts receiving the
    // operation.
    if (Component* comp = FindHandler(entity(), operation)) {
      h->component = comp;
      h->method = comp->type().FindMethod(operation);
    }
  }
  if (!h->component) {
    if (!h->warned)
      world().log().Warning("Animator on '" + entity().Path() + "': no component has the operation \"" + operation + "\"");
    h->warned = true;
    return;
  }
  Component& c = *h->component;
  try {
    // A std::exception ends only this event: the player goes on to the next one, and Update still
    // reaches the line that clears updating_.
    h->method->invoke(c);
  } catch (const std::exception& ex) {
    world().log().Error("Animation event " + operation + " of " + c.type().name + " on '" + entity().Path() +
                        "' failed: " + ex.what());
  }
}

}  // namespace mf
