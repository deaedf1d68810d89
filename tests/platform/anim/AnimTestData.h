// Short builders for controller data in the animation tests.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace mf::test {

// Builds states, transitions and poses in one expression each, so a test can write a whole
// controller as short lists.
inline AnimState State(std::string name, float length = 1.0f, bool loop = false) {
  AnimState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  return s;
}

// Left at their defaults, the last three arguments give an empty trigger, no exit time and no
// conditions, so a test names only what it needs.
inline AnimTransition Transition(std::string from, std::string to, std::string trigger = {},
                                 std::optional<float> exitTime = std::nullopt,
                                 std::vector<AnimCondition> conditions = {}) {
  AnimTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.trigger = std::move(trigger);
  t.exitTime = exitTime;
  t.conditions = std::move(conditions);
  return t;
}

inline AnimPose PoseOf(Vec3 offset, float scale, float turnDegrees) {
  AnimPose p;
  p.offset = offset;
  p.scale = scale;
  p.turnDegrees = turnDegrees;
  return p;
}

}  // namespace mf::test
