// An engine with helpers to put colliders and bodies on entities, and a component that
// writes down every trigger contact its entity hears.
#pragma once

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

namespace mf::test {

// "Target+Projectile": Target's entity heard a begin with Projectile; '-' for an end.
class Heard : public Component {
 public:
  std::vector<std::string>* out = nullptr;
  void OnTriggerEnter(Collider& other) override { Note('+', other); }
  void OnTriggerExit(Collider& other) override { Note('-', other); }

 private:
  void Note(char kind, Collider& other) {
    if (out) out->push_back(entity().name() + kind + other.entity().name());
  }
};

class PhysicsTest : public EngineTest {
 protected:
  Entity& Make(const std::string& name, Vec3 at, Entity* parent = nullptr) {
    Entity& e = world().CreateEntity(name, parent);
    e.transform().SetPosition(at);
    e.AddComponent<Heard>().out = &heard;
    return e;
  }
  // A ball collider; the body (when asked) does not fall.
  SphereCollider& Ball(Entity& e, float radius, bool trigger, bool body, Vec3 velocity = Vec3(0)) {
    auto& s = e.AddComponent<SphereCollider>();
    s.radius = radius;
    s.isTrigger = trigger;
    if (body) {
      auto& b = e.AddComponent<Rigidbody>();
      b.useGravity = false;
      b.velocity = velocity;
    }
    return s;
  }
  std::vector<std::string> Take() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;
};

}  // namespace mf::test
