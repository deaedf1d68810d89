// One run of the game: the engine on a data folder, started from the boot scene (or a
// named scene), and the driver hooks of the headless front end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Driver.h"
#include "platform/core/Engine.h"

namespace mf {

struct SessionOptions {
  std::filesystem::path dataDir;  // empty: the player's data folder
  std::filesystem::path assetsDir = MF_ASSETS_DIR;
  uint64_t seed = 0;
  std::string scene;              // empty: the boot scene
  bool echoLog = true;
  bool echoInfo = true;           // with echoLog: info lines too (else warnings and errors only)
  bool developerRun = false;      // the development tools of the scenes show
};

inline constexpr const char* kBootScene = "Boot";

class Session {
 public:
  explicit Session(const SessionOptions& options);
  ~Session();

  [[nodiscard]] Engine& engine() { return *engine_; }
  /// Loads the first scene; false (with the reason in the log) when it cannot be loaded.
  bool Start();
  /// One frame of 1/60 s on the virtual clock.
  void RunFrame();
  /// The driver's hooks for this session without a window.
  DriverHooks HeadlessHooks();
  /// Scene loads that were refused or failed so far (the first scene's included).
  [[nodiscard]] int failedLoads() const { return failedLoads_; }
  /// The scene of the last failed load ("" when none failed).
  [[nodiscard]] const std::string& lastFailedScene() const { return lastFailedScene_; }

 private:
  SessionOptions options_;
  std::unique_ptr<Engine> engine_;
  int failedLoads_ = 0;
  std::string lastFailedScene_;
};

}  // namespace mf
