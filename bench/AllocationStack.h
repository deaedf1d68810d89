// With MF_ALLOC_BACKTRACE set, prints the call stack of a counted allocation to stderr, to
// find what allocates; the benchmarks' allocation counters call it for each one they count.
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>

namespace mf::bench {

inline void PrintStack() {
  static const bool wanted = std::getenv("MF_ALLOC_BACKTRACE") != nullptr;
  thread_local bool inside = false;  // backtrace may allocate the first time
  if (!wanted || inside) return;
  inside = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  const char line[] = "-- counted allocation\n";
  (void)!write(2, line, sizeof line - 1);
  backtrace_symbols_fd(frames, n, 2);
  inside = false;
}

}  // namespace mf::bench
