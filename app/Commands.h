// The sub-commands of the mergefront program.
#pragma once

#include <cstdint>
#include <string>

namespace mf {

struct CommonOptions {
  std::string dataDir;
  std::string assetsDir = MF_ASSETS_DIR;
  uint64_t seed = 0;
};

struct SimOptions {
  std::string scene;
  int64_t frames = 600;
  std::string script;
};

struct DriveOptions {
  std::string scene;
  bool window = false;
};

int RunPlay(const CommonOptions& common);
int RunSim(const CommonOptions& common, const SimOptions& sim);
int RunDrive(const CommonOptions& common, const DriveOptions& drive);
int RunCheck(const std::string& assetsDir);

}  // namespace mf
