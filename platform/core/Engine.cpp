/*
 * Builds the engine's parts in dependency order, runs the registered modules against them, and
 * takes everything down again in a fixed order. The world drives each frame, and calls back into
 * the preference store through a small system that commits it. Pausing and quitting raise their
 * events and then commit the store. The engine made last is the current one, which assertions also
 * use to find the log.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "platform/core/Assert.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/log/PrivateFiles.h"
#include "platform/numbers/Random.h"
#include "platform/store/PreferenceStore.h"

namespace mf {
namespace {
// Set by the constructor, and cleared by the destructor only if it still points to that engine.
Engine* g_current = nullptr;

// The store's places in the frame: a commit when due at the end of every frame, and one
// at every scene load once the old scene has gone.
class StoreSteps : public EngineSystem {
 public:
  StoreSteps(PreferenceStore& store, const Time& time) : store_(store), time_(time) {}
  void SceneUnloaded() override { store_.Commit(); }
  void EndFrame() override { store_.Tick(time_.realtimeSinceStartup); }

 private:
  PreferenceStore& store_;
  const Time& time_;
};
}  // namespace

std::vector<EngineModule::Entry>& EngineModule::All() {
  // A local static is built on first use, so modules registered by static objects in other source
  // files find the list ready whatever the initialization order.
  static std::vector<Entry> all;
  return all;
}

EngineModule::EngineModule(const char* name, int order, Init init) { All().push_back({name, order, init}); }

std::filesystem::path Engine::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "mergefront";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "mergefront";
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  if (config_.dataDir.empty()) config_.dataDir = DefaultDataDir();
  std::string folderError;
  const bool folder = PrivateFiles::MakeFolder(config_.dataDir, folderError);
  // The folder is tried before the log exists, so its error text is kept and logged from here on.
  log_ = std::make_unique<Log>();
  log_->SetEcho(config_.echoLog);
  if (!folder)
    log_->Error("Cannot use the data folder (" + folderError +
                "); keeping preferences in memory only, they will not survive a restart");
  else if (!log_->OpenFile(config_.dataDir / "mergefront.log"))
    log_->Warning("Cannot write the log file in " + config_.dataDir.string());
  // Current() answers from here on, but the random source, store and world only exist after the
  // lines below.
  g_current = this;
  if (config_.seed == 0)
    config_.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) | 1;
  random_ = std::make_unique<Random>(config_.seed);
  store_ = std::make_unique<PreferenceStore>(*log_);
  // A folder that is not the player's own could hold a store planted by someone else.
  if (folder) store_->Open(config_.dataDir / "prefs.sqlite");
  world_ = std::make_unique<World>(*log_, time_);
  storeSteps_ = std::make_unique<StoreSteps>(*store_, time_);
  world_->AddSystem(SystemId::Store, storeSteps_.get());
  // Sorts a copy, so the shared list keeps its registration order; modules of equal order run in
  // that order. They run last because they may need any part made above.
  auto modules = EngineModule::All();
  std::stable_sort(modules.begin(), modules.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (const auto& m : modules) m.init(*this);
}

Engine::~Engine() {
  Quit();
  world_->Clear();  // components may still call services while they are destroyed
  // Last added goes first, so a service can still use those added before it while it is destroyed.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
  // The world holds a raw pointer to storeSteps_, so it has to go first.
  world_.reset();
  storeSteps_.reset();
  store_->Close();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
  if (!g_current) {
    std::cerr << "mergefront: no engine is running\n";
    std::abort();
  }
  return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

void Engine::RunFrame(double realDelta) { world_->RunFrame(realDelta); }

void Engine::Pause() {
  if (paused_) return;
  paused_ = true;
  onPause.Raise(true);
  // Comes after the event, so what the handlers write to the store is committed too.
  store_->Commit();
}

void Engine::Resume() {
  if (!paused_) return;
  paused_ = false;
  onPause.Raise(false);
}

void Engine::Quit() {
  quit_ = true;
  // quit_ can't serve as this guard, since RequestQuit sets it without raising anything. With its
  // own flag, a Quit() followed by the destructor raises onQuit once.
  if (quitDone_) return;
  quitDone_ = true;
  onQuit.Raise();
  store_->Commit();
}

void FailAssert(std::string_view message) {
  if (Engine* e = Engine::TryCurrent()) e->log().Error(message);
  else std::cerr << "[error] " << message << "\n";
  if (GetAssertMode() == AssertMode::Abort) {
    std::cerr << "mergefront: assertion failed: " << message << "\n";
    std::abort();
  }
  throw AbsentReferenceError(std::string(message));
}

}  // namespace mf
