// Plays one AnimatorController for one entity: keeps the current state and its time, the
// parameter values and the rig, fires the state's events as their times
// pass, and follows the transitions. The game only drives parameters; the renderer reads the
// pose.
//
// Per Update: time advances (dt × state speed), the events crossed fire in
// time order (a looping state fires them again every pass; an event at time 0 fires on entry
// and on every restart; a non-looping state holds its last moment and fires nothing more),
// then at most one transition is taken, whose new state's time-0 events fire at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace mf {

class Log;

class AnimatorPlayer {
 public:
  using Pose = AnimPose;
  /// Called with an event's operation name; may call back into this animator.
  using EventHandler = std::function<void(const std::string& operation)>;

  /// `controller` and `log` must outlive the animator and the controller must not change
  /// while it plays. Either may be null (no states; no warnings). `owner` names the animator
  /// in warnings. Starts in the default state at time 0.
  explicit AnimatorPlayer(const AnimatorController* controller, Log* log = nullptr, std::string owner = {});

  /// Sets a bool parameter. Unknown names and triggers are warned about and ignored.
  void SetBool(std::string_view name, bool value);
  /// Value of a bool parameter; false (with a warning) for unknown names and triggers.
  [[nodiscard]] bool GetBool(std::string_view name) const;
  /// Sets a trigger; it stays set until a transition consumes it or it is reset.
  void SetTrigger(std::string_view name);
  /// Clears a trigger without taking a transition.
  void ResetTrigger(std::string_view name);
  /// Whether a trigger is set and not yet consumed; false (with a warning) for other names.
  [[nodiscard]] bool IsTriggerSet(std::string_view name) const;

  /// Plays `state` from its start (also the state already playing); its time-0 events fire
  /// in the next Update. An unknown name is warned about and changes nothing.
  void Play(std::string_view state);
  /// The rig (avatar) the states play on; starts as the controller's.
  void SetRig(std::string rig) { rig_ = std::move(rig); }
  /// The rig name in use. Transient: do not keep the reference past a SetRig.
  [[nodiscard]] const std::string& rig() const { return rig_; }

  /// Advances by `dt` seconds of playback (scaled time × the owner's playback speed; 0
  /// freezes time, events and exit transitions) and calls `onEvent` for every event crossed
  /// (`onEvent` may be empty: events then pass silently).
  void Update(float dt, const EventHandler& onEvent);

  /// Name of the state playing; empty without states.
  [[nodiscard]] const std::string& CurrentState() const;
  /// Seconds played in the current state since it was entered, over its length: the whole
  /// part counts completed passes of a looping state; a finished non-looping state reads 1.
  [[nodiscard]] float NormalizedTime() const;
  /// Seconds into the current pass of the current state (state time).
  [[nodiscard]] float StateTime() const { return time_; }
  /// The current state's pose at its current time; the rest pose without states.
  [[nodiscard]] Pose CurrentPose() const;

 private:
  void Enter(int state);
  // Moves `amount` seconds of state time forward, firing crossed events. False when a
  // handler switched the state, which ends this Update.
  bool Advance(float amount, const EventHandler& onEvent);
  bool Fire(float from, float to, bool includeFrom, const EventHandler& onEvent);
  [[nodiscard]] bool TransitionHolds(const AnimTransition& t) const;
  [[nodiscard]] int Parameter(std::string_view name, AnimParameterType type, const char* verb) const;
  void Warn(const std::string& text) const;

  const AnimatorController* controller_;
  Log* log_;
  std::string owner_;
  std::vector<char> values_;  // one per controller parameter: bool value or trigger set
  int state_ = -1;            // index into controller_->states
  float time_ = 0.0f;         // state seconds into the current pass
  float elapsed_ = 0.0f;      // state seconds since the state was entered, across passes
  bool fresh_ = true;         // a new pass began: events at exactly time_ have not fired
  uint64_t entries_ = 0;      // counts entries, so a handler's Play() is noticed
  std::string rig_;
};

}  // namespace mf
