// Storage for the copies a level's data will ask the entity pool for, readied when the level
// loads: for each enemy its spawners send, as many as can be on its path at once at the
// fastest interval its wave kinds reach; for the effects its death leaves (death effect, decal,
// coin and diamond pop-ups), as many as live at once at that rate of kills. No entity is made:
// only blocks and list room (World::ReserveCopies). The pool still readies a first step for any
// other template when it is first asked.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace mf {

class Entity;
class World;

class PoolReserve {
 public:
  using Plan = std::vector<std::pair<const Entity*, size_t>>;  // template, copies

  /// The copies to ready for `world`'s level, one row per template.
  [[nodiscard]] static Plan For(World& world);
  /// Readies them.
  static void Apply(World& world, const Plan& plan);
};

}  // namespace mf
