// Storage of entities and components: a freed object's block waits for reuse by size
// (64-byte classes), and a level reserves blocks for the copies its pools will make, so a
// new copy takes a waiting block instead of the heap. When no block of a class is waiting,
// one heap block is cut into as many as the class has made so far (16 at least): rare,
// large steps, counted in Growths(). Blocks never go back to the heap; objects beyond the
// largest class come from the heap each time. Main thread only, like every object.
#pragma once

#include <cstddef>

namespace mf {

class ObjectStorage {
 public:
  static constexpr size_t kLargestPooled = 4096;  // bytes

  [[nodiscard]] static void* Allocate(size_t size);
  static void Free(void* block, size_t size) noexcept;
  /// At least `count` blocks for objects of `size` bytes waiting (those waiting already
  /// count), made now in one step.
  static void Reserve(size_t size, size_t count);
  /// The block size that serves objects of `size` bytes: sizes with the same one share blocks.
  [[nodiscard]] static size_t BlockBytes(size_t size);
  /// Blocks waiting for objects of `size` bytes.
  [[nodiscard]] static size_t Waiting(size_t size);
  /// Steps taken because a class ran dry (Reserve's own steps not counted).
  [[nodiscard]] static size_t Growths();
};

/// An allocator over the same storage, for the small lists objects keep (an entity's
/// components, a component's routines): a new copy's lists take waiting blocks too.
template <class T>
struct ObjectStorageAllocator {
  using value_type = T;
  ObjectStorageAllocator() = default;
  template <class U>
  ObjectStorageAllocator(const ObjectStorageAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(ObjectStorage::Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { ObjectStorage::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ObjectStorageAllocator<U>&) const { return true; }
};

}  // namespace mf
