// The running engine: owns the log, the clocks, the world, the preference store, the
// seeded randomness and the services that modules add. Game code reaches these through
// Engine::Current(); nothing else in the engine is global.
#pragma once

#include <functional>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Time.h"
#include "platform/core/TimeFreeze.h"

namespace mf {

class EngineSystem;
class Log;
class PreferenceStore;
class Random;
class World;

struct EngineConfig {
  std::filesystem::path dataDir;                // empty: the player's data folder
  std::filesystem::path assetsDir = MF_ASSETS_DIR;
  uint64_t seed = 0;                            // 0: seeded from the clock
  bool echoLog = false;                         // also write the log to standard error
  bool developerRun = false;                    // `--dev`: development tools in the scenes show
  bool testBuild =
#ifdef MF_DEBUG_BUILD
      true;
#else
      false;
#endif
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine; a failed assertion when there is none.
  static Engine& Current();
  static Engine* TryCurrent();
  /// `$XDG_DATA_HOME/mergefront`, or `~/.local/share/mergefront`.
  static std::filesystem::path DefaultDataDir();

  [[nodiscard]] Log& log() { return *log_; }
  [[nodiscard]] Time& time() { return time_; }
  /// The one owner of the freeze rule: game-side time-scale writes go through it.
  [[nodiscard]] TimeFreeze& freeze() { return freeze_; }
  [[nodiscard]] World& world() { return *world_; }
  [[nodiscard]] PreferenceStore& store() { return *store_; }
  [[nodiscard]] Random& random() { return *random_; }
  [[nodiscard]] const EngineConfig& config() const { return config_; }

  /// A service a module added (physics, navigation, input, ...), or null.
  template <class S>
  [[nodiscard]] S* Find() {
    auto it = services_.find(std::type_index(typeid(S)));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }
  template <class S>
  S& Add(std::unique_ptr<S> service) {
    S& ref = *service;
    services_[std::type_index(typeid(S))] = std::shared_ptr<void>(std::move(service));
    serviceOrder_.push_back(std::type_index(typeid(S)));
    return ref;
  }

  /// One frame of `realDelta` seconds of real time (World::RunFrame); the store commits when due.
  void RunFrame(double realDelta = 1.0 / 60.0);
  /// The app goes to the background / comes back / quits: the store is committed.
  void Pause();
  void Resume();
  void Quit();
  [[nodiscard]] bool paused() const { return paused_; }
  [[nodiscard]] bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  Event<bool> onPause;  // true when the app goes to the background, false when it comes back
  Event<> onQuit;

 private:
  EngineConfig config_;
  Time time_;
  TimeFreeze freeze_{time_};
  std::unique_ptr<Log> log_;
  std::unique_ptr<PreferenceStore> store_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<World> world_;
  std::unique_ptr<EngineSystem> storeSteps_;  // the store's places in the frame
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::type_index> serviceOrder_;
  bool paused_ = false;
  bool quit_ = false;
  bool quitDone_ = false;
};

/// A module's start-up step, run by every Engine when it is made (lower order first).
class EngineModule {
 public:
  using Init = void (*)(Engine&);
  EngineModule(const char* name, int order, Init init);
  struct Entry {
    const char* name;
    int order;
    Init init;
  };
  static std::vector<Entry>& All();
};

}  // namespace mf
