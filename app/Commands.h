// The sub-commands of the mergefront program.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/Session.h"

namespace mf {

class DataFolderLock;
class Driver;

struct CommonOptions {
  std::string dataDir;
  std::string assetsDir = MF_ASSETS_DIR;
  uint64_t seed = 0;
  bool developerRun = false;  // --dev
  bool verbose = false;       // the window game echoes info lines too
};

struct SimOptions {
  std::string scene;
  int64_t frames = 600;
  std::string script;
  bool autoplay = false;  // play through the input path instead of running `frames`
  int levels = 3;         // wins the autoplayer plays
  std::string report;     // with autoplay: the folder of the balance report
};

struct DriveOptions {
  std::string scene;
  bool window = false;
  int width = 0, height = 0;  // with window: its size in pixels; 0 keeps the default
};

/// The data folder `common` names (the player's when none), taken by this process for as
/// long as `lock` lives. False, with `holder` saying who has it ("process N" or ""), when
/// another process uses it. A folder that cannot be used at all is left to the engine, which
/// plays in memory and says so.
bool HoldDataFolder(const CommonOptions& common, DataFolderLock& lock, std::string& holder);
/// The one line `sim` and `drive` write to standard error when the folder is taken.
std::string FolderInUseText(const CommonOptions& common, const std::string& holder);
/// The exit status of a command refused because another process uses its data folder.
inline constexpr int kFolderInUseStatus = 3;

/// The session options of a command: its data, assets and seed, starting in `scene`.
SessionOptions MakeSessionOptions(const CommonOptions& common, const std::string& scene);
/// Answers driver commands from `in` on standard output until the input ends or the game
/// quits; lines Driver::IsSilent names get no answer. Returns the number of error answers,
/// each also reported on standard error as `source:line: answer` when `source` is given.
int DriveLoop(Session& session, Driver& driver, std::istream& in, const std::string& source = "");

int RunPlay(const CommonOptions& common);
int RunSim(const CommonOptions& common, const SimOptions& sim);
int RunDrive(const CommonOptions& common, const DriveOptions& drive);
int RunCheck(const std::string& assetsDir, bool listUnused = false);

}  // namespace mf
