// Counts the heap allocations of the benchmark's own thread by replacing the global
// operator new and delete of the program. Include it in exactly one source file of a
// benchmark program. Other threads (the store's writer, the HTTP worker) are not counted:
// their work is not the frame's.
//
// Bullet's blocks come through operator new as well (the collision world's pool takes its
// blocks there), so physics allocations are counted too. With MF_ALLOC_BACKTRACE set, every
// counted allocation prints its call stack to stderr, to find what allocates.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "bench/AllocationStack.h"

namespace mf::bench {

inline thread_local uint64_t tAllocations = 0;
inline thread_local bool tCounting = false;

/// Counts the allocations of this thread while it lives.
class AllocationScope {
 public:
  AllocationScope() : start_(tAllocations) { tCounting = true; }
  ~AllocationScope() { tCounting = false; }
  AllocationScope(const AllocationScope&) = delete;
  AllocationScope& operator=(const AllocationScope&) = delete;
  [[nodiscard]] uint64_t count() const { return tAllocations - start_; }

 private:
  uint64_t start_;
};

/// Sets `allocs_per_frame` from a scope that spanned the timed loop of `state`, and stops
/// the count (the counter's own entry must not count).
inline void ReportAllocations(benchmark::State& state, const AllocationScope& scope) {
  const uint64_t n = scope.count();
  tCounting = false;
  state.counters["allocs_per_frame"] = state.iterations() ? double(n) / double(state.iterations()) : 0.0;
}

inline void* CountedAlloc(std::size_t size, std::size_t align) {
  if (tCounting) {
    ++tAllocations;
    PrintStack();
  }
  if (size == 0) size = 1;
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                              : std::malloc(size);
  return p;
}

}  // namespace mf::bench

// Every block here comes from malloc or aligned_alloc, so free releases each of them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (void* p = mf::bench::CountedAlloc(n, 0)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = mf::bench::CountedAlloc(n, std::size_t(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return mf::bench::CountedAlloc(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return mf::bench::CountedAlloc(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return mf::bench::CountedAlloc(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return mf::bench::CountedAlloc(n, std::size_t(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
