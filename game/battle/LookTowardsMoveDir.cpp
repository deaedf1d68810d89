#include "game/battle/LookTowardsMoveDir.h"

#include "platform/core/Reflect.h"

namespace mf {

void LookTowardsMoveDir::Awake() { rb = GetComponent<Rigidbody>(); }

void LookTowardsMoveDir::LateUpdate() {
  const Rigidbody* body = rb.get();
  if (!body) return;
  const Vec3 v = body->velocity;
  if (glm::length(v) == 0) return;
  // Straight up or down has no turn about the vertical to look along: keep the one it has.
  if (v.x * v.x + v.z * v.z < 1e-12f) return;
  transform().SetRotation(LookRotation(glm::normalize(v)));
}

}  // namespace mf

using mf::LookTowardsMoveDir;
MF_TYPE(LookTowardsMoveDir, mf::Component) {
  t.Property("rb", [](const LookTowardsMoveDir& l) { return l.rb; });
}
