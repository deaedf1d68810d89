// The table of fuzz targets that fuzz_replay knows, written by CMake (fuzz_replay_targets.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace mf::fuzz {

struct ReplayTarget {
  const char* name;
  int (*testOneInput)(const uint8_t* data, size_t size);
  int (*initialize)(int* argc, char*** argv);  // null when the target has none
};

extern const ReplayTarget kReplayTargets[];
extern const size_t kReplayTargetCount;

}  // namespace mf::fuzz
