#include "platform/physics/BulletPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <new>

#include "platform/core/FreeLists.h"

namespace mf {
namespace {

using Lists = FreeLists<16, BulletPool::kLargestPooled / 16>;
constexpr uint32_t kMagic = 0x42504f4f;
constexpr uint32_t kLarge = UINT32_MAX;  // class of a block that is not pooled

// Sits in front of every block, so a free knows the block's class from its address alone
// (Bullet's free hook is given nothing else). Its size keeps the block 16-byte aligned.
struct alignas(16) Header {
  uint32_t magic;
  uint32_t sizeClass;
};

struct Pool {
  Lists lists;
  size_t inUse = 0;
  size_t made[BulletPool::kLargestPooled / 16] = {};  // blocks made per class
};

// Never destroyed: Bullet objects torn down during static destruction still free here.
Pool& ThePool() {
  static auto* pool = new Pool;
  return *pool;
}

void* Allocate(size_t size) {
  Pool& pool = ThePool();
  ++pool.inUse;
  if (size > BulletPool::kLargestPooled) {
    auto* h = static_cast<Header*>(::operator new(sizeof(Header) + size));
    *h = {kMagic, kLarge};
    return h + 1;
  }
  const size_t c = Lists::ClassOf(size);
  if (void* block = pool.lists.Take(c)) return block;
  // A class that runs dry gets a batch cut from one heap block, as many as it has made so far
  // (16 at least): a battle reaching new highs of colliders reaches the heap ever more rarely.
  const size_t stride = sizeof(Header) + Lists::BytesOf(c);
  const size_t n = std::clamp<size_t>(pool.made[c], 16, 1024);
  pool.made[c] += n;
  char* batch = static_cast<char*>(::operator new(stride * n));
  for (size_t i = 0; i < n; ++i) {
    auto* h = reinterpret_cast<Header*>(batch + i * stride);
    *h = {kMagic, uint32_t(c)};
    if (i > 0) pool.lists.Give(h + 1, c);
  }
  return reinterpret_cast<Header*>(batch) + 1;
}

void Free(void* block) {
  if (!block) return;
  Pool& pool = ThePool();
  Header* h = static_cast<Header*>(block) - 1;
  assert(h->magic == kMagic && "a block Bullet did not get from the pool");
  --pool.inUse;
  if (h->sizeClass == kLarge)
    ::operator delete(h);
  else
    pool.lists.Give(block, h->sizeClass);
}

// Before main, so no Bullet block can come from the default heap and be freed here.
const bool kInstalled = [] {
  btAlignedAllocSetCustom(&Allocate, &Free);
  return true;
}();

}  // namespace

bool BulletPool::Installed() { return kInstalled; }
size_t BulletPool::InUse() { return ThePool().inUse; }
size_t BulletPool::Waiting() { return ThePool().lists.waiting(); }

}  // namespace mf
