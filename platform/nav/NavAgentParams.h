// How one crowd agent moves. Lengths are world units, times are seconds of scaled time.
#pragma once

namespace mf {

struct NavAgentParams {
  float speed = 3.5f;             // world units per second, top speed
  float acceleration = 8.0f;      // world units per second², speed change limit
  float angularSpeed = 120.0f;    // degrees per second the facing may turn
  float radius = 0.5f;            // world units, for keeping apart from other agents
  float height = 2.0f;            // world units
  float stoppingDistance = 0.0f;  // world units of path left at which the agent stops
  bool avoidOthers = true;        // steer around other agents ahead of time (costs time per agent)
};

}  // namespace mf
