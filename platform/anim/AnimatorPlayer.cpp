/*
 * Runs the state machine: Update converts playback time to state time, Advance moves it forward
 * pass by pass, Fire reports the events in each stretch, and then the first transition that holds
 * enters its target. Handlers run synchronously and may call Play, so each Enter raises entries_
 * and Fire compares it after every call to abandon a state that has been left. time_ is the
 * position within a pass and selects pose and events, while elapsed_ runs across passes and serves
 * exit times and NormalizedTime. A negative state_ means there is nothing to play.
 */
#include "platform/anim/AnimatorPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace mf {

namespace {

// CurrentState returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoState;

// Float sums of frame times fall a hair short of the exact length they add up to.
constexpr float kTimeTolerance = 1e-5f;  // seconds of state time

// A single huge step over a very short loop fires at most this many passes' events.
constexpr float kMaxPassesPerUpdate = 1000.0f;

}  // namespace

AnimatorPlayer::AnimatorPlayer(const AnimatorController* controller, Log* log, std::string owner)
    : controller_(controller), log_(log), owner_(std::move(owner)) {
  if (!controller_) return;
  rig_ = controller_->rig;
  values_.reserve(controller_->parameters.size());
  // Filled in the controller's parameter order, because an index from FindParameter is used
  // directly on values_. A trigger starts unset even if its defaultValue is true.
  for (const AnimParameter& p : controller_->parameters)
    values_.push_back(p.type == AnimParameterType::Bool && p.defaultValue);
  if (controller_->states.empty()) return;
  int start = 0;
  if (!controller_->defaultState.empty()) {
    start = controller_->FindState(controller_->defaultState);
    if (start < 0) {
      Warn("no default state \"" + controller_->defaultState + "\"; starting in \"" +
           controller_->states.front().name + "\"");
      start = 0;
    }
  }
  // Only marks the time-0 events as due; they fire in the first Update, when a handler is
  // available.
  Enter(start);
}

void AnimatorPlayer::Warn(const std::string& text) const {
  if (!log_) return;
  log_->Warning(owner_.empty() ? "Animator: " + text : "Animator of " + owner_ + ": " + text);
}

int AnimatorPlayer::Parameter(std::string_view name, AnimParameterType type, const char* verb) const {
  // Without a controller every name counts as unknown, so the callers get -1 and never touch the
  // empty values_.
  const int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i < 0) {
    Warn(std::string(verb) + ": no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  if (controller_->parameters[size_t(i)].type != type) {
    Warn(std::string(verb) + ": \"" + std::string(name) + "\" is " +
         (type == AnimParameterType::Bool ? "a trigger, not a bool" : "a bool, not a trigger"));
    return -1;
  }
  return i;
}

void AnimatorPlayer::SetBool(std::string_view name, bool value) {
  const int i = Parameter(name, AnimParameterType::Bool, "SetBool");
  if (i >= 0) values_[size_t(i)] = value;
}

bool AnimatorPlayer::GetBool(std::string_view name) const {
  const int i = Parameter(name, AnimParameterType::Bool, "GetBool");
  return i >= 0 && values_[size_t(i)];
}

void AnimatorPlayer::SetTrigger(std::string_view name) {
  const int i = Parameter(name, AnimParameterType::Trigger, "SetTrigger");
  // A trigger is a flag, not a counter: setting it twice before a transition consumes it allows
  // one transition.
  if (i >= 0) values_[size_t(i)] = true;
}

void AnimatorPlayer::ResetTrigger(std::string_view name) {
  const int i = Parameter(name, AnimParameterType::Trigger, "ResetTrigger");
  if (i >= 0) values_[size_t(i)] = false;
}

bool AnimatorPlayer::IsTriggerSet(std::string_view name) const {
  const int i = Parameter(name, AnimParameterType::Trigger, "IsTriggerSet");
  return i >= 0 && values_[size_t(i)];
}

void AnimatorPlayer::Play(std::string_view state) {
  const int i = controller_ ? controller_->FindState(state) : -1;
  if (i < 0) {
    Warn("Play: no state \"" + std::string(state) + "\"");
    return;
  }
  Enter(i);
}

const std::string& AnimatorPlayer::CurrentState() const {
  return state_ < 0 ? kNoState : controller_->states[size_t(state_)].name;
}

float AnimatorPlayer::NormalizedTime() const {
  if (state_ < 0) return 0.0f;
  const AnimState& s = controller_->states[size_t(state_)];
  // Avoids dividing by zero and reads as finished.
  if (s.length <= 0.0f) return 1.0f;
  const float n = elapsed_ / s.length;
  // After 5 seconds in a state of length 2, a looping state reads 2.5 and a non-looping one reads
  // 1.
  return s.loop ? n : std::min(n, 1.0f);
}

AnimatorPlayer::Pose AnimatorPlayer::CurrentPose() const {
  if (state_ < 0) return Pose{};
  return controller_->states[size_t(state_)].SamplePose(time_);
}

void AnimatorPlayer::Enter(int state) {
  state_ = state;
  time_ = 0.0f;
  elapsed_ = 0.0f;
  fresh_ = true;
  // Counted even when the same state is entered again, a restart that comparing state_ would miss.
  ++entries_;
}

void AnimatorPlayer::Update(float dt, const EventHandler& onEvent) {
  if (state_ < 0) return;
  // A bad step counts as zero, so pending time-0 events and transitions are still handled.
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  const AnimState& s = controller_->states[size_t(state_)];
  const float stateSpeed = std::isfinite(s.speed) && s.speed > 0.0f ? s.speed : 0.0f;
  // On false a handler has already entered a state, so transitions are not tried until the next
  // Update.
  if (!Advance(dt * stateSpeed, onEvent)) return;

  for (const AnimTransition& t : controller_->transitions) {
    if (!TransitionHolds(t)) continue;
    // TransitionHolds has checked that this parameter exists. Clearing it before the new state's
    // events fire matters: a handler may set the same trigger again, and a later clear would erase
    // that.
    if (!t.trigger.empty()) values_[size_t(controller_->FindParameter(t.trigger))] = false;
    Enter(controller_->FindState(t.to));
    Advance(0.0f, onEvent);  // the new state's time-0 events belong to this moment
    // Stopping after one transition keeps two states whose conditions both hold from switching
    // back and forth endlessly within one Update.
    return;
  }
}

bool AnimatorPlayer::Advance(float amount, const EventHandler& onEvent) {
  const AnimState& s = controller_->states[size_t(state_)];
  const float length = std::isfinite(s.length) ? std::max(s.length, 0.0f) : 0.0f;
  // Added in full before any event fires, so a handler reading NormalizedTime sees the whole step,
  // while time_ still holds the start of the stretch being fired.
  elapsed_ += amount;
  float remaining = amount;
  if (s.loop && length > 0.0f && remaining > length * kMaxPassesPerUpdate)
    remaining = std::fmod(remaining, length);

  // A zero-length state has one moment, so it plays as if it did not loop.
  while (s.loop && length > 0.0f && time_ + remaining >= length) {
    // With length 1, time_ 0.8 and a step of 0.5, this fires what lies after 0.8 up to 1, then the
    // code after the loop covers 0 to about 0.3 with 0 included. Landing exactly on the end wraps
    // at once, so events at the end and at 0 both fire.
    if (!Fire(time_, length, fresh_, onEvent)) return false;
    remaining -= length - time_;
    time_ = 0.0f;
    fresh_ = true;
  }
  const float end = std::min(time_ + remaining, length);
  // Returning before time_ and fresh_ are written preserves the values Enter gave the state the
  // handler chose.
  if (!Fire(time_, end, fresh_, onEvent)) return false;
  time_ = end;
  fresh_ = false;
  return true;
}

bool AnimatorPlayer::Fire(float from, float to, bool includeFrom, const EventHandler& onEvent) {
  const std::string& state = controller_->states[size_t(state_)].name;
  const auto& events = controller_->events;
  // The crossed events by time, equal times in list order: each round picks the earliest
  // after the one fired last. No list is built (this runs every frame for every animator),
  // and a handler that plays another state ends the walk.
  const uint64_t entry = entries_;
  float lastTime = 0;
  size_t last = events.size();  // none fired yet
  for (;;) {
    size_t next = events.size();
    for (size_t i = 0; i < events.size(); ++i) {
      const AnimEvent& e = events[i];
      // The start is normally excluded because the previous stretch already included it as its
      // end; this way an event on the boundary fires once.
      if (e.state != state || !((includeFrom ? e.time >= from : e.time > from) && e.time <= to)) continue;
      // Skips what has fired, ordered by time and then index. Events at 0.5, 0.2 and 0.5 fire as
      // indices 1, 0, 2.
      if (last != events.size() && (e.time < lastTime || (e.time == lastTime && i <= last))) continue;
      if (next == events.size() || e.time < events[next].time) next = i;
    }
    if (next == events.size()) return true;
    last = next;
    lastTime = events[next].time;
    if (onEvent) onEvent(events[next].operation);
    if (entries_ != entry) return false;
  }
}

bool AnimatorPlayer::TransitionHolds(const AnimTransition& t) const {
  // Every check only refuses, so the cheap ones go first: most transitions leave another state.
  const AnimState& current = controller_->states[size_t(state_)];
  const bool fromAny = t.from == kAnyState;
  if (!fromAny && t.from != current.name) return false;
  if (t.exitTime) {
    const float need = *t.exitTime * std::max(current.length, 0.0f);
    if (elapsed_ + kTimeTolerance < need) return false;
  }
  const int to = controller_->FindState(t.to);
  if (to < 0) return false;
  // The flag limits only any-state transitions; one that names its own state as source and target
  // may always restart it.
  if (fromAny && to == state_ && !t.canTransitionToSelf) return false;
  for (const AnimCondition& c : t.conditions) {
    const int p = controller_->FindParameter(c.parameter);
    // A condition that cannot be evaluated blocks the transition instead of being ignored. No
    // warning is given, as this runs on every Update.
    if (p < 0 || controller_->parameters[size_t(p)].type != AnimParameterType::Bool) return false;
    if (bool(values_[size_t(p)]) != c.expected) return false;
  }
  if (!t.trigger.empty()) {
    const int p = controller_->FindParameter(t.trigger);
    if (p < 0 || controller_->parameters[size_t(p)].type != AnimParameterType::Trigger) return false;
    if (!values_[size_t(p)]) return false;
  }
  return true;
}

}  // namespace mf
