// Lists of freed blocks by size class, for the engine's pools (routine frames, Bullet's heap):
// a block given back waits in its class's list and is taken again by the next request of
// that class. Blocks are never returned to the heap. Under AddressSanitizer a waiting block
// is poisoned past its link, so a use after it was given back is still caught. Not locked:
// each pool is used from the main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <new>

namespace mf {

template <size_t Granule, size_t Classes>
class FreeLists {
 public:
  static constexpr size_t kGranule = Granule;      // bytes between classes
  static constexpr size_t kLargest = Granule * Classes;

  /// The class of a block of `size` bytes (1 to kLargest), and its usable bytes.
  [[nodiscard]] static size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / Granule; }
  [[nodiscard]] static size_t BytesOf(size_t sizeClass) { return (sizeClass + 1) * Granule; }

  /// A waiting block of the class, or null when there is none.
  [[nodiscard]] void* Take(size_t sizeClass) {
    Link* l = heads_[sizeClass];
    if (!l) return nullptr;
    Unpoison(l, BytesOf(sizeClass));
    heads_[sizeClass] = l->next;
    --waiting_;
    return l;
  }
  /// Gives back a block of at least BytesOf(sizeClass) bytes.
  void Give(void* block, size_t sizeClass) {
    heads_[sizeClass] = ::new (block) Link{heads_[sizeClass]};
    ++waiting_;
    Poison(static_cast<char*>(block) + sizeof(Link), BytesOf(sizeClass) - sizeof(Link));
  }
  /// Blocks waiting in the lists.
  [[nodiscard]] size_t waiting() const { return waiting_; }

 private:
  struct Link {
    Link* next;
  };
  static_assert(Granule >= 16 && Granule % 16 == 0, "blocks keep the heap's alignment");
  // The link stays readable: the leak checker follows it from the list heads.
  static void Poison(void* p, size_t n);
  static void Unpoison(void* p, size_t n);

  std::array<Link*, Classes> heads_{};
  size_t waiting_ = 0;
};

}  // namespace mf

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
template <size_t G, size_t C>
void mf::FreeLists<G, C>::Poison(void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
template <size_t G, size_t C>
void mf::FreeLists<G, C>::Unpoison(void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
template <size_t G, size_t C>
void mf::FreeLists<G, C>::Poison(void*, size_t) {}
template <size_t G, size_t C>
void mf::FreeLists<G, C>::Unpoison(void*, size_t) {}
#endif
