// The heap of Bullet's collision world. Bullet frees and takes tree nodes, pairs and
// manifolds all the time as colliders move; this pool keeps freed blocks for reuse by size
// (16-byte classes), so a steady battle stops reaching the heap. Installed for the whole
// program before main (Bullet's allocator hook is global) and never uninstalled, since
// blocks it gave out may be freed as late as static destruction. Main thread only, like the
// collision world.
#pragma once

#include <cstddef>

namespace mf {

class BulletPool {
 public:
  /// Blocks of up to this many bytes are pooled; larger ones go to the heap each time.
  static constexpr size_t kLargestPooled = 1024;

  /// Whether Bullet allocates through the pool (true once the physics module is linked).
  [[nodiscard]] static bool Installed();
  /// Blocks handed out and not yet freed / waiting for reuse (for tests).
  [[nodiscard]] static size_t InUse();
  [[nodiscard]] static size_t Waiting();
};

}  // namespace mf
