// The designer's definition of an animation state machine: states with their looks over time,
// bool and trigger parameters, transitions between states, and events that call a named
// operation at a time within a state. Plain data: the designer-data loader fills it, an
// AnimatorPlayer plays it. One controller is shared by every player made from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace mf {

/// The visual effect of a state at one moment, applied on top of the entity's transform: by
/// the renderer to meshes, by the interface layout to interface items (there the offset is in
/// reference pixels, x right and y up, the turn is not shown, and alpha fades the item and
/// everything below it).
struct AnimPose {
  Vec3 offset{0.0f, 0.0f, 0.0f};  // world units, in the entity's local axes
  float scale = 1.0f;             // uniform factor
  float turnDegrees = 0.0f;       // degrees about the local +Y axis
  float alpha = 1.0f;             // opacity factor of interface items, 0..1
  friend bool operator==(const AnimPose&, const AnimPose&) = default;
};

/// One shaping point of a state's pose; poses between keys are interpolated linearly.
struct AnimKeyframe {
  float time = 0.0f;  // seconds from the state's start (state time, before speed)
  AnimPose pose;
};

struct AnimState {
  std::string name;
  float length = 1.0f;  // seconds of one pass at speed 1
  bool loop = false;    // start over at the end, else hold the last moment
  float speed = 1.0f;   // multiplier on the animator's playback speed
  /// Sorted by time. None: the rest pose; one: that pose throughout.
  std::vector<AnimKeyframe> keyframes;

  /// Pose at `time` seconds into a pass; clamps to the first and last keys.
  [[nodiscard]] AnimPose SamplePose(float time) const;
};

enum class AnimParameterType { Bool, Trigger };

struct AnimParameter {
  std::string name;
  AnimParameterType type = AnimParameterType::Bool;
  bool defaultValue = false;  // bools only; triggers always start unset
};

/// A bool parameter that must hold `expected` for a transition to be taken.
struct AnimCondition {
  std::string parameter;
  bool expected = true;
};

/// From-state name that matches whichever state is playing.
inline constexpr std::string_view kAnyState = "Any";

struct AnimTransition {
  std::string from;  // a state name, or kAnyState
  std::string to;
  std::vector<AnimCondition> conditions;  // all must hold
  std::string trigger;                    // empty: none needed; else must be set, and is consumed
  /// Fraction of the from-state's length that must have played since it was entered
  /// (1.0 = leave when one pass finishes). None: leave as soon as the conditions hold.
  std::optional<float> exitTime;
  /// Only for kAnyState: whether the transition may restart the state already playing.
  bool canTransitionToSelf = true;
};

struct AnimEvent {
  std::string state;
  float time = 0.0f;      // seconds from the state's start (state time, before speed)
  std::string operation;  // public operation name called on the entity's components
};

struct AnimatorController {
  std::vector<AnimState> states;
  std::vector<AnimParameter> parameters;
  std::vector<AnimTransition> transitions;  // tried in this order; the first that holds wins
  std::vector<AnimEvent> events;
  std::string defaultState;  // empty: the first state
  std::string rig;           // the rig (avatar) the states play on

  /// Index into `states`, or -1. Transient: do not keep past a change of `states`.
  [[nodiscard]] int FindState(std::string_view name) const;
  /// Index into `parameters`, or -1.
  [[nodiscard]] int FindParameter(std::string_view name) const;
  /// Every dangling name or bad number as one line each; empty when the definition is sound.
  [[nodiscard]] std::vector<std::string> Validate() const;
};

}  // namespace mf
