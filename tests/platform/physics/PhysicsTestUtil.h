// Small builders shared by the physics tests.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/CollisionWorld.h"

namespace mf::test {

inline ColliderDesc Sphere(Vec3 at, float radius, bool trigger, uint64_t entity, uint64_t body) {
  ColliderDesc d;
  d.shape = ColliderShape::Sphere(radius);
  d.position = at;
  d.isTrigger = trigger;
  d.entity = entity;
  d.body = body;
  return d;
}

inline ColliderDesc WithShape(ColliderDesc d, ColliderShape shape, Quat rotation = kIdentityRotation) {
  d.shape = shape;
  d.rotation = rotation;
  return d;
}

// "B12:34" for a begin between entities 12 and 34, "E..." for an end.
inline std::vector<std::string> Describe(const std::vector<ContactEvent>& events) {
  std::vector<std::string> out;
  for (const ContactEvent& e : events)
    out.push_back(std::string(e.kind == ContactEvent::Kind::Begin ? "B" : "E") +
                  std::to_string(e.a.entity) + ":" + std::to_string(e.b.entity));
  return out;
}

// Runs one contact update and describes its events.
inline std::vector<std::string> Step(CollisionWorld& world) {
  std::vector<ContactEvent> events;
  world.UpdateContacts(events);
  return Describe(events);
}

}  // namespace mf::test
