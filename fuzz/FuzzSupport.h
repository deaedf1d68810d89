// Small helpers the fuzz targets share: a scratch folder in memory, whole-file writes, and
// the check that turns a broken promise of the game into a crash the fuzzer keeps.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mf::fuzz {

inline std::vector<std::filesystem::path>& ScratchDirs() {
  static std::vector<std::filesystem::path> dirs;
  return dirs;
}

/// A fresh folder for this process, under /dev/shm when there is one (the targets write files
/// for every input, and a disk would make each run wait for it). Removed when the process exits.
inline std::filesystem::path ScratchDir(const std::string& what) {
  if (ScratchDirs().empty())
    std::atexit([] {
      std::error_code ec;
      for (const auto& d : ScratchDirs()) std::filesystem::remove_all(d, ec);
    });
  std::error_code ec;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
    base = std::filesystem::temp_directory_path();
  const std::filesystem::path dir = base / ("mf-fuzz-" + what + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  ScratchDirs().push_back(dir);
  return dir;
}

/// Removes everything inside `dir`, keeping the folder.
inline void EmptyDir(const std::filesystem::path& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A promise of the game that the input broke: printed, then a crash for the fuzzer to keep.
[[noreturn]] inline void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz: broken promise: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace mf::fuzz

#define MF_FUZZ_EXPECT(cond, what)                          \
  do {                                                      \
    if (!(cond)) ::mf::fuzz::Broken(std::string(#cond) + ": " + (what)); \
  } while (0)
