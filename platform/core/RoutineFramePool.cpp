#include "platform/core/RoutineFramePool.h"

#include <algorithm>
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

// When a class runs dry, one heap block is cut into as many frames as the class has made so
// far (4 at least, 64 at most): a battle that keeps reaching new highs of routines at once
// allocates ever more rarely instead of once per new frame.
void* RoutineFramePool::Allocate(size_t size) {
  if (size > kLargestPooled) return ::operator new(size);
  const size_t c = Lists::ClassOf(size);
  Lists& lists = TheLists();
  if (void* f = lists.Take(c)) return f;
  static size_t made[Lists::kLargest / Lists::kGranule] = {};
  const size_t bytes = Lists::BytesOf(c);
  const size_t n = std::clamp<size_t>(made[c], 4, 64);
  made[c] += n;
  char* block = static_cast<char*>(::operator new(bytes * n));
  for (size_t i = 1; i < n; ++i) lists.Give(block + i * bytes, c);
  return block;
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
