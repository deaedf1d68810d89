#include "app/Session.h"

#include <cstdio>

#include "platform/ads/HouseAdSimulator.h"
#include "platform/core/Assert.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Input.h"
#include "platform/scene/Screen.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"

namespace mf {

Session::Session(const SessionOptions& options) : options_(options) {
  EngineConfig cfg;
  cfg.dataDir = options.dataDir;
  cfg.assetsDir = options.assetsDir;
  cfg.seed = options.seed;
  // Without info lines on the terminal the engine starts silent; what it said that matters is
  // echoed just after.
  cfg.echoLog = options.echoLog && options.echoInfo;
  cfg.developerRun = options.developerRun;
  engine_ = std::make_unique<Engine>(cfg);
  if (options.echoLog && !options.echoInfo) {
    Log& log = engine_->log();
    for (const LogLine& line : log.Lines())
      if (line.level >= LogLevel::Warning)
        std::fprintf(stderr, "[%s] %s\n", Log::LevelName(line.level), line.text.c_str());
    log.SetEcho(true);
    log.SetEchoFrom(LogLevel::Warning);
  }
  engine_->world().onSceneLoadFailed.Add([this](const std::string& scene) {
    ++failedLoads_;
    lastFailedScene_ = scene;
  });
}

// Quit runs here while the failure fields the callback writes to still exist; they are destroyed
// before engine_. After a window run this is a second Quit, since Play has already called it.
Session::~Session() {
  if (engine_) engine_->Quit();
}

// A device width of 0 means no size has been set yet. With a window, Open has set it before Start,
// and that size is kept.
bool Session::Start() {
  // Headless, the device's screen is the interface's reference screen.
  if (auto* device = engine_->Find<DeviceInfo>())
    if (device->ScreenWidth() == 0)
      if (auto* screen = engine_->Find<Screen>()) device->SetScreenSize(int(screen->width()), int(screen->height()));
  const std::string scene = options_.scene.empty() ? kBootScene : options_.scene;
  if (!engine_->world().LoadSceneNow(scene)) {
    engine_->log().Error("Cannot start: scene \"" + scene + "\" could not be loaded");
    return false;
  }
  return true;
}

void Session::RunFrame() { engine_->RunFrame(1.0 / 60.0); }

DriverHooks Session::HeadlessHooks() {
  // Under the driver a use of an absent handle becomes an error line, and the game goes on.
  SetAssertMode(AssertMode::Throw);
  DriverHooks h;
  // The hook holds `this`, so the session must outlive the driver that uses it.
  h.runFrame = [this] { RunFrame(); };
  // Any phase other than "down" or "up" is queued as a move.
  h.pointer = [](const std::string& phase, Vec2 p) {
    if (Input* in = Input::Find())
      in->QueuePointer(phase == "down" ? PointerPhase::Down : phase == "up" ? PointerPhase::Up : PointerPhase::Move,
                       p.x, p.y);
  };
  h.key = [](const std::string& key, bool down) {
    if (Input* in = Input::Find()) in->QueueKey(key, down);
  };
  h.buttonCentre = [](Entity& e) -> std::optional<Vec2> {
    UISystem* ui = UISystem::Find();
    if (!ui || !e.activeInHierarchy() || !e.GetComponent<Button>()) return std::nullopt;
    auto rect = ui->ScreenRect(e);  // from a layout brought up to date first
    if (!rect) return std::nullopt;
    return rect->center();
  };
  h.layout = [] {
    // Commands between frames may have moved things; a pass runs only if something did.
    if (UISystem* ui = UISystem::Find()) ui->EnsureLayout();
  };
  h.screenRect = [](Entity& e) -> std::optional<Rect> {
    UISystem* ui = UISystem::Find();
    return ui ? ui->ScreenRect(e) : std::nullopt;
  };
  h.worldToScreen = [](const Vec3& world) -> std::optional<Vec3> {
    if (Camera* cam = Camera::Main()) return cam->WorldToScreenPoint(world);
    return std::nullopt;
  };
  // An empty answer means the mode was set; otherwise it is the reason it was not.
  h.adsMode = [](const std::string& mode) -> std::string {
    HouseAdSimulator* sim = HouseAdSimulator::Find();
    if (!sim) return "no ad simulator in this session";
    auto m = HouseAdSimulator::ParseScriptMode(mode);
    if (!m) return "unknown ads mode \"" + mode + "\"";
    sim->SetScriptedMode(*m);
    return {};
  };
  return h;
}

}  // namespace mf
