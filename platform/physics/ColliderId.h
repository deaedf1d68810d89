// Handle of a collider in a CollisionWorld: a slot and its generation, so a handle kept past
// the collider's destruction never reaches the slot's next occupant. Null when zero.
#pragma once

#include <compare>
#include <cstdint>

namespace mf {

struct ColliderId {
  uint32_t slot = 0;        // 1-based; 0 is the null handle
  uint32_t generation = 0;  // bumped each time the slot is reused

  /// True for any handle but the null one (it may still be stale: ask the world).
  [[nodiscard]] explicit operator bool() const { return slot != 0; }
  /// One number for hashing and logs; orders the same as the handles.
  [[nodiscard]] uint64_t Key() const { return (uint64_t(slot) << 32) | generation; }

  friend auto operator<=>(const ColliderId&, const ColliderId&) = default;
};

}  // namespace mf
