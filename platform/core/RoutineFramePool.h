// Storage of routine frames: freed frames wait for reuse by size (64-byte classes), so a
// game that keeps starting the same routines stops allocating once it has run for a while.
// Frames are made in batches cut from one heap block and never go back to the heap.
// Frames beyond the largest class come from the heap each time. Main thread only, like
// every routine.
#pragma once

#include <cstddef>

namespace mf {

class RoutineFramePool {
 public:
  static constexpr size_t kLargestPooled = 2048;  // bytes

  [[nodiscard]] static void* Allocate(size_t size);
  static void Free(void* frame, size_t size) noexcept;
  /// Frames waiting for reuse (for tests).
  [[nodiscard]] static size_t Waiting();
};

}  // namespace mf
