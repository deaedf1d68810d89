// The fuzz targets without libFuzzer: runs one target's entry point once on every input file
// named on the command line (a folder stands for the files below it), as libFuzzer does when
// given files. The test run replays the saved regression inputs and the seeds this way in the
// ordinary sanitized build; mutation stays with libFuzzer (scripts/fuzz.sh). Each target's
// entry points are renamed at compile time (CMakeLists.txt), so all of them fit one program.
//
//   fuzz_replay TARGET [--budget=SECONDS] PATH...
//
// Exits non-zero when an input breaks a promise (the target aborts), or when the inputs take
// longer than the budget together, so a slow seed shows up instead of stretching the run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/tools/ReplayTargets.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const std::vector<std::string>& paths) {
  std::vector<fs::path> files;
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (const auto& e : fs::recursive_directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (fs::is_regular_file(p, ec)) {
      files.emplace_back(p);
    } else {
      std::fprintf(stderr, "replay: no input file or folder %s\n", p.c_str());
      std::exit(2);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

const mf::fuzz::ReplayTarget* Find(std::string_view name) {
  for (size_t i = 0; i < mf::fuzz::kReplayTargetCount; ++i)
    if (name == mf::fuzz::kReplayTargets[i].name) return &mf::fuzz::kReplayTargets[i];
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const mf::fuzz::ReplayTarget* target = argc > 1 ? Find(argv[1]) : nullptr;
  if (!target) {
    std::fprintf(stderr, "usage: %s TARGET [--budget=SECONDS] PATH...; targets:", argv[0]);
    for (size_t i = 0; i < mf::fuzz::kReplayTargetCount; ++i) std::fprintf(stderr, " %s", mf::fuzz::kReplayTargets[i].name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  double budget = 0;  // seconds; 0 is no limit
  std::vector<std::string> paths;
  for (int i = 2; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.starts_with("--budget=")) budget = std::atof(argv[i] + 9);
    else paths.emplace_back(a);
  }
  if (paths.empty()) {
    std::fprintf(stderr, "usage: %s TARGET [--budget=SECONDS] PATH...\n", argv[0]);
    return 2;
  }
  if (target->initialize) target->initialize(&argc, &argv);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<fs::path> files = Inputs(paths);
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("replay: %s (%zu bytes)\n", f.c_str(), bytes.size());
    std::fflush(stdout);
    target->testOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("replay: %zu inputs in %.1f s\n", files.size(), took);
  if (budget > 0 && took > budget) {
    std::fprintf(stderr, "replay: %.1f s is over the budget of %.1f s\n", took, budget);
    return 1;
  }
  return 0;
}
