/*
 * Serves object memory from free lists by size class, going to the heap directly above the pooled
 * limit. Allocate takes a waiting block and makes a batch first if its class has run dry; Free
 * puts the block back under the class worked out from its size. Both must therefore be given sizes
 * of the same class for a block. The waiting counts kept here mirror the lists and change with
 * every Give and Take.
 */
#include "platform/core/ObjectStorage.h"

#include <algorithm>
#include <array>
#include <new>

#include "platform/core/FreeLists.h"
#include "platform/core/Object.h"

namespace mf {
namespace {

constexpr size_t kGranule = 64;
using Lists = FreeLists<kGranule, ObjectStorage::kLargestPooled / kGranule>;
constexpr size_t kClasses = ObjectStorage::kLargestPooled / kGranule;

struct Store {
  Lists lists;
  std::array<size_t, kClasses> made{};     // blocks made per class
  std::array<size_t, kClasses> waiting{};  // blocks waiting per class
  size_t growths = 0;
};

// Never destroyed: an object deleted during static destruction still finds its list.
Store& TheStore() {
  static auto* store = new Store;
  return *store;
}

void Make(Store& s, size_t c, size_t n) {
  const size_t bytes = Lists::BytesOf(c);
#if defined(__SANITIZE_ADDRESS__)
  // A heap block of its own each, so the sanitizer still sees an overrun past an object.
  for (size_t i = 0; i < n; ++i) s.lists.Give(::operator new(bytes), c);
#else
  // One heap block cut into n pieces; the pieces are never freed singly, only handed to the list.
  char* block = static_cast<char*>(::operator new(bytes * n));
  for (size_t i = 0; i < n; ++i) s.lists.Give(block + i * bytes, c);
#endif
  s.made[c] += n;
  s.waiting[c] += n;
}

}  // namespace

void* ObjectStorage::Allocate(size_t size) {
  if (size > kLargestPooled) return ::operator new(size);
  const size_t c = Lists::ClassOf(size);
  Store& s = TheStore();
  if (s.waiting[c] == 0) {
    // The first dry step makes 16 blocks, the next 16, then 32, 64: each doubles the class's
    // total. Reserved blocks count towards that total too.
    Make(s, c, std::max<size_t>(s.made[c], 16));
    ++s.growths;
  }
  --s.waiting[c];
  return s.lists.Take(c);
}

void ObjectStorage::Free(void* block, size_t size) noexcept {
  if (!block) return;
  if (size > kLargestPooled) {
    ::operator delete(block);
    return;
  }
  Store& s = TheStore();
  // 65 to 128 bytes all give class 1, so any of those sizes returns a 128-byte block correctly.
  const size_t c = Lists::ClassOf(size);
  s.lists.Give(block, c);
  ++s.waiting[c];
}

void ObjectStorage::Reserve(size_t size, size_t count) {
  if (size == 0 || size > kLargestPooled) return;
  Store& s = TheStore();
  const size_t c = Lists::ClassOf(size);
  // Only the shortfall is made: with 5 waiting and a count of 20, 15 blocks.
  if (s.waiting[c] < count) Make(s, c, count - s.waiting[c]);
}

size_t ObjectStorage::Waiting(size_t size) {
  return size == 0 || size > kLargestPooled ? 0 : TheStore().waiting[Lists::ClassOf(size)];
}

size_t ObjectStorage::Growths() { return TheStore().growths; }

size_t ObjectStorage::BlockBytes(size_t size) {
  return size == 0 || size > kLargestPooled ? size : Lists::BytesOf(Lists::ClassOf(size));
}

void* Object::operator new(std::size_t size) { return ObjectStorage::Allocate(size); }
// The virtual destructor makes `size` that of the complete object, so the block returns to the
// class it came from even when deleted through a base pointer.
void Object::operator delete(void* block, std::size_t size) noexcept { ObjectStorage::Free(block, size); }

}  // namespace mf
