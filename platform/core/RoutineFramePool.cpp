/*
 * Recycles coroutine frames: promise_type's operator new and delete forward here, where sizes up
 * to kLargestPooled go through free lists and larger ones straight to the heap.
 */
#include "platform/core/RoutineFramePool.h"

#include <new>

#include "platform/core/FreeLists.h"
#include "platform/core/Routine.h"

namespace mf {
namespace {

using Lists = FreeLists<64, RoutineFramePool::kLargestPooled / 64>;

// Never destroyed: a frame released during static destruction still finds its list.
Lists& TheLists() {
  static auto* lists = new Lists;
  return *lists;
}

}  // namespace

void* RoutineFramePool::Allocate(size_t size) {
  if (size > kLargestPooled) return ::operator new(size);
  const size_t c = Lists::ClassOf(size);
  if (void* f = TheLists().Take(c)) return f;
  // Allocated at the class's full size, not the requested one, so the block can later serve any
  // frame of that class.
  return ::operator new(Lists::BytesOf(c));
}

void RoutineFramePool::Free(void* frame, size_t size) noexcept {
  if (!frame) return;
  // Must match the test in Allocate: only the size tells a pooled block from a heap one.
  if (size > kLargestPooled) {
    ::operator delete(frame);
    return;
  }
  TheLists().Give(frame, Lists::ClassOf(size));
}

size_t RoutineFramePool::Waiting() { return TheLists().waiting(); }

void* Routine::promise_type::operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  RoutineFramePool::Free(frame, size);
}

}  // namespace mf
