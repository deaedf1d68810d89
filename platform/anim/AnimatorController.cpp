/*
 * Samples, searches and checks the controller data without changing it. The two lookups scan
 * linearly and return the first match, and Validate uses them to test the names that transitions,
 * events and the default state refer to. Validate collects messages instead of stopping at the
 * first, and one of its checks is the keyframe order that SamplePose depends on.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <unordered_set>

namespace mf {

AnimPose AnimState::SamplePose(float time) const {
  if (keyframes.empty()) return AnimPose{};
  // The two clamps also settle the single-key case and leave only times strictly between the first
  // and last keys for the search.
  if (time <= keyframes.front().time) return keyframes.front().pose;
  if (time >= keyframes.back().time) return keyframes.back().pose;
  for (size_t i = 1; i < keyframes.size(); ++i) {
    const AnimKeyframe& b = keyframes[i];
    // Stops at the first key not before the requested time. With keys at 0, 1 and 3 and time 1.5,
    // the pair is 1 and 3 and t is 0.25, so a scale going from 1 to 2 gives 1.25.
    if (time > b.time) continue;
    const AnimKeyframe& a = keyframes[i - 1];
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    AnimPose p;
    p.offset = glm::mix(a.pose.offset, b.pose.offset, t);
    p.scale = a.pose.scale + (b.pose.scale - a.pose.scale) * t;
    // Angles blend as plain numbers, not by the shorter way round: halfway from 350 to 10 is 180.
    p.turnDegrees = a.pose.turnDegrees + (b.pose.turnDegrees - a.pose.turnDegrees) * t;
    p.alpha = a.pose.alpha + (b.pose.alpha - a.pose.alpha) * t;
    return p;
  }
  return keyframes.back().pose;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}

std::vector<std::string> AnimatorController::Validate() const {
  std::vector<std::string> out;
  auto bad = [](float v) { return !std::isfinite(v) || v < 0.0f; };

  std::unordered_set<std::string> seen;
  for (const AnimState& s : states) {
    const std::string where = "state \"" + s.name + "\"";
    if (s.name.empty()) out.push_back("a state has no name");
    // Each repeat after the first is reported, so three states of one name give two lines.
    if (!seen.insert(s.name).second) out.push_back(where + " is defined twice");
    if (s.name == kAnyState) out.push_back(where + ": the name is reserved for any-state transitions");
    if (bad(s.length)) out.push_back(where + ": length must be a number >= 0 seconds");
    if (bad(s.speed)) out.push_back(where + ": speed must be a number >= 0");
    // Equal neighbouring times pass, which allows a sudden jump between two poses.
    for (size_t k = 1; k < s.keyframes.size(); ++k)
      if (s.keyframes[k].time < s.keyframes[k - 1].time)
        out.push_back(where + ": keyframes are not sorted by time");
    // The negated range test also catches NaN, for which both comparisons are false. One line per
    // state is enough, so the loop stops at the first bad key.
    for (const AnimKeyframe& k : s.keyframes)
      if (!(k.pose.alpha >= 0.0f && k.pose.alpha <= 1.0f)) {
        out.push_back(where + ": a keyframe's alpha must be a number from 0 to 1");
        break;
      }
  }

  // States and parameters are separate sets of names, so one of each may share a name.
  seen.clear();
  for (const AnimParameter& p : parameters) {
    if (p.name.empty()) out.push_back("a parameter has no name");
    if (!seen.insert(p.name).second) out.push_back("parameter \"" + p.name + "\" is defined twice");
  }

  // An empty result means the name is unknown, which lets callers report that separately from a
  // wrong type.
  auto typeOf = [&](const std::string& name) -> std::optional<AnimParameterType> {
    const int i = FindParameter(name);
    if (i < 0) return std::nullopt;
    return parameters[size_t(i)].type;
  };

  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimTransition& t = transitions[i];
    const std::string where = "transition " + std::to_string(i) + " (" + t.from + " -> " + t.to + ")";
    // Only the source may be the any-state name; the target must be a real state.
    if (t.from != kAnyState && FindState(t.from) < 0) out.push_back(where + ": no state \"" + t.from + "\"");
    if (FindState(t.to) < 0) out.push_back(where + ": no state \"" + t.to + "\"");
    for (const AnimCondition& c : t.conditions) {
      const auto type = typeOf(c.parameter);
      if (!type) out.push_back(where + ": no parameter \"" + c.parameter + "\"");
      else if (*type != AnimParameterType::Bool)
        out.push_back(where + ": condition on \"" + c.parameter + "\", which is a trigger, not a bool");
    }
    if (!t.trigger.empty()) {
      const auto type = typeOf(t.trigger);
      if (!type) out.push_back(where + ": no parameter \"" + t.trigger + "\"");
      else if (*type != AnimParameterType::Trigger)
        out.push_back(where + ": \"" + t.trigger + "\" is a bool, not a trigger");
    }
    // Values above 1 are allowed: 2.5 on a state of length 2 waits for 5 seconds of state time.
    if (t.exitTime && bad(*t.exitTime)) out.push_back(where + ": exit time must be a number >= 0");
  }

  for (const AnimEvent& e : events) {
    const std::string where = "event \"" + e.operation + "\"";
    const int s = FindState(e.state);
    // Tested first because the time check indexes states with s. An event exactly at the state's
    // length is accepted.
    if (s < 0) {
      out.push_back(where + ": no state \"" + e.state + "\"");
    } else if (bad(e.time) || e.time > states[size_t(s)].length) {
      out.push_back(where + ": time must lie within the state's length");
    }
    if (e.operation.empty()) out.push_back("an event of state \"" + e.state + "\" names no operation");
  }

  if (!defaultState.empty() && FindState(defaultState) < 0)
    out.push_back("default state \"" + defaultState + "\" does not exist");
  return out;
}

}  // namespace mf
