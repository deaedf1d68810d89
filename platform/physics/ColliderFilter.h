// A yes/no test a sphere query puts to each collider in its broad phase before the exact
// shape test, so a caller that wants only some colliders (a weapon's enemies) pays the
// exact test for those alone. A plain function and its context: no allocation per query.
#pragma once

namespace mf {

class Collider;

struct ColliderFilter {
  bool (*keep)(const Collider& collider, const void* context) = nullptr;  // null keeps all
  const void* context = nullptr;

  [[nodiscard]] bool Keeps(const Collider& c) const { return !keep || keep(c, context); }
};

}  // namespace mf
