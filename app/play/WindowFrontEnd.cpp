#include "app/play/WindowFrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/WindowEntry.h"
#include "app/play/UiConversions.h"
#include "app/play/WorldImages.h"
#include "app/window/AudioOut.h"
#include "app/window/ControllerRumble.h"
#include "app/window/InputState.h"
#include "app/window/RenderFrame.h"
#include "app/window/Renderer.h"
#include "app/window/Screenshot.h"
#include "app/window/Window.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/AudioSystem.h"
#include "platform/scene/Input.h"
#include "platform/scene/RenderScene.h"
#include "platform/scene/Screen.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/LocalHaptics.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UISystem.h"

namespace mf {
namespace {

gfx::MeshShape ToDraw(MeshShape s) {
  switch (s) {
    case MeshShape::Box: return gfx::MeshShape::Box;
    case MeshShape::Sphere: return gfx::MeshShape::Sphere;
    case MeshShape::Capsule: return gfx::MeshShape::Capsule;
    case MeshShape::Cylinder: return gfx::MeshShape::Cylinder;
    case MeshShape::Plane: return gfx::MeshShape::Plane;
  }
  return gfx::MeshShape::Box;
}

// The engine's shapes fit a unit cube scaled by their size; the renderer's capsule and
// cylinder are 2 high and its plane 10 wide.
Mat4 UnitFit(MeshShape s) {
  switch (s) {
    case MeshShape::Capsule:
    case MeshShape::Cylinder: return glm::scale(Mat4(1.0f), Vec3(1, 0.5f, 1));
    case MeshShape::Plane: return glm::scale(Mat4(1.0f), Vec3(0.1f, 1, 0.1f));
    default: return Mat4(1.0f);
  }
}

}  // namespace

WindowFrontEnd::WindowFrontEnd(Session& session)
    : session_(session), input_(std::make_unique<gfx::InputState>()), frame_(std::make_unique<gfx::RenderFrame>()),
      scene_(std::make_unique<RenderScene>()) {}

WindowFrontEnd::~WindowFrontEnd() { session_.engine().world().RemoveSystem(this); }

bool WindowFrontEnd::Open(std::string& error) {
  Log& log = session_.engine().log();
  window_ = std::make_unique<gfx::Window>(&log);
  gfx::WindowSettings settings;
  if (!window_->Open(settings, error)) return false;
  renderer_ = std::make_unique<gfx::Renderer>(&log);
  if (!renderer_->Init(error)) return false;
  audio_ = std::make_unique<gfx::AudioOut>(&log);
  rumble_ = std::make_unique<gfx::ControllerRumble>(&log);
  if (auto* haptics = dynamic_cast<LocalHaptics*>(session_.engine().Find<Haptics>()))
    haptics->SetRumble([this](float strength, int ms) { rumble_->Rumble(strength, ms); });
  screen_ = session_.engine().Find<Screen>();
  sounds_ = session_.engine().Find<AudioSystem>();
  device_ = session_.engine().Find<DeviceInfo>();
  ResizeScreen();
  const Engine& engine = session_.engine();
  const std::string folder = engine.config().dataDir.string();
  constexpr double kStoreNoticeSeconds = 12;
  switch (session_.engine().store().Mode()) {
    case StoreMode::File: break;
    case StoreMode::ReadOnly:
      notices_.Show("store", "Your progress will not be saved: the save folder " + folder + " is read-only.",
                    kStoreNoticeSeconds);
      break;
    case StoreMode::Memory:
      notices_.Show("store", "Your progress will not be saved: the save file in " + folder +
                                 " cannot be used (the log says why).",
                    kStoreNoticeSeconds);
      break;
  }
  session_.engine().world().AddSystem(SystemId::Renderer, this);
  return true;
}

void WindowFrontEnd::UpdateNotices(double realDelta) {
  notices_.Tick(realDelta);
  World& world = session_.engine().world();
  if (session_.failedLoads() > seenFailedLoads_) {
    seenFailedLoads_ = session_.failedLoads();
    sceneAtFailure_ = world.sceneName();
    const auto log = session_.engine().config().dataDir / "mergefront.log";
    notices_.Show("level",
                  "The level \"" + session_.lastFailedScene() + "\" cannot be opened: its game data is broken.\n"
                  "Details: " + log.string(),
                  -1);
  } else if (!sceneAtFailure_.empty() && world.sceneName() != sceneAtFailure_) {
    notices_.Hide("level");  // another scene loaded after all
    sceneAtFailure_.clear();
  }
}

// The interface's screen and the device facts follow the window's drawable size.
void WindowFrontEnd::ResizeScreen() {
  const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
  if (screen_ && (int(screen_->width()) != w || int(screen_->height()) != h)) screen_->SetSize(float(w), float(h));
  if (device_ && (device_->ScreenWidth() != w || device_->ScreenHeight() != h)) device_->SetScreenSize(w, h);
}

void WindowFrontEnd::FeedInput(const gfx::InputState& in) {
  Input* engineInput = Input::Find();
  if (!engineInput) return;
  if (in.pointerDown) engineInput->QueuePointer(PointerPhase::Down, in.pointer.x, in.pointer.y);
  else if (in.pointer != lastPointer_) engineInput->QueuePointer(PointerPhase::Move, in.pointer.x, in.pointer.y);
  if (in.pointerUp) engineInput->QueuePointer(PointerPhase::Up, in.pointer.x, in.pointer.y);
  lastPointer_ = in.pointer;
  for (const auto& k : in.keysDown) engineInput->QueueKey(k, true);
  for (const auto& k : held_)
    if (!in.KeyHeld(k)) engineInput->QueueKey(k, false);
  held_ = in.keysHeld;
  // A window without focus always gives the system pointer back.
  const bool cursorWanted = engineInput->cursorVisible() || !in.focused;
  if (cursorWanted != cursorVisible_) {
    cursorVisible_ = cursorWanted;
    window_->SetPointerVisible(cursorVisible_);
  }
}

bool WindowFrontEnd::Frame(double realDelta) {
  Engine& engine = session_.engine();
  if (!window_->PumpEvents(*input_) || input_->quitRequested) return false;
  ResizeScreen();
  if (!driven_ && input_->KeyDown("Escape")) {
    paused_ = !paused_;
    if (paused_) engine.Pause();
    else engine.Resume();
  }
  // A minimised window is the app in the background; closing it is quitting (Play).
  if (!driven_ && input_->minimized != minimized_) {
    minimized_ = input_->minimized;
    if (minimized_) engine.Pause();
    else if (!paused_) engine.Resume();
  }
  if (!paused_ && !minimized_) {
    FeedInput(*input_);
    engine.RunFrame(realDelta);
  } else {
    Collect();  // no engine frame: the still scene, at the window's size
  }
  UpdateNotices(realDelta);
  Draw();
  window_->SwapBuffers();
  // The sounds already carry the global volume; the mixer plays them as they are.
  if (sounds_)
    for (const auto& s : sounds_->TakePlayed()) audio_->Play(s.clip, s.volume);
  return !engine.quitRequested();
}

void WindowFrontEnd::Collect() {
  World& world = session_.engine().world();
  gfx::RenderFrame& frame = *frame_;
  frame.camera = {};
  frame.meshes.clear();  // cleared, not rebuilt: the storage stays for the next frame
  frame.trails.clear();
  frame.uiLayers.clear();
  RenderScene& scene = *scene_;
  scene.Collect(session_.engine());
  if (scene.camera) {
    frame.camera.view = ViewMatrix(*scene.camera);
    frame.camera.projection = ProjectionMatrix(*scene.camera);
  }
  for (const auto& m : scene.meshes) {
    gfx::MeshDraw d;
    d.shape = ToDraw(m.shape);
    d.world = m.world * UnitFit(m.shape);
    d.color = m.color;
    d.castShadow = m.castShadow;
    d.outline.enabled = m.outlined;
    d.outline.color = m.outlineColor;
    d.outline.width = m.outlineWidth;  // both in screen pixels
    frame.meshes.push_back(d);
  }
  for (const auto& t : scene.trails) frame.trails.push_back({t.points, t.width, t.color});
  // Under the interface: health bars are part of the scene.
  frame.uiLayers.push_back(
      WorldImages::Collect(world, Vec2(float(window_->DrawableWidth()), float(window_->DrawableHeight()))));
  if (UISystem* ui = UISystem::Find()) {
    for (const auto& canvas : ui->DrawList()) {
      gfx::UiLayer layer;
      for (const auto& item : canvas.items) {
        Rect r = item.rect;
        if (item.clip) {  // a scroll view's viewport: images are cut to it, texts outside it dropped
          r = r.Intersect(*item.clip);
          if (r.max.x <= r.min.x || r.max.y <= r.min.y) continue;
        }
        if (item.kind == UIDrawItem::Kind::Image) {
          gfx::UiImage img;
          img.rect = ToDraw(r);
          img.color = item.color;
          img.fillAmount = item.fillAmount;
          img.fillMethod = ToDraw(item.fillMethod);
          img.pressed = item.pressed;
          img.icon = IconFor(item.sprite);
          layer.items.emplace_back(img);
        } else {
          gfx::UiText text;
          text.rect = ToDraw(item.rect);
          text.text = item.text;
          text.fontSize = item.fontSize;
          text.color = item.color;
          text.alignH = item.alignment == TextAlign::Left    ? gfx::TextAlignH::Left
                        : item.alignment == TextAlign::Right ? gfx::TextAlignH::Right
                                                             : gfx::TextAlignH::Centre;
          text.bold = item.bold;
          layer.items.emplace_back(text);
        }
      }
      frame.uiLayers.push_back(std::move(layer));
    }
  }
}

// The window's own layers (notices, the pause veil) go over the collected frame for this draw.
void WindowFrontEnd::Draw() {
  gfx::RenderFrame& frame = *frame_;
  const size_t layers = frame.uiLayers.size();
  if (auto notices = notices_.Layer(float(window_->DrawableWidth()), float(window_->DrawableHeight())))
    frame.uiLayers.push_back(std::move(*notices));
  if (paused_) {
    gfx::UiLayer overlay;
    const float w = float(window_->DrawableWidth()), h = float(window_->DrawableHeight());
    overlay.items.emplace_back(gfx::UiImage{{0, 0, w, h}, {0, 0, 0, 0.55f}, 1.0f, gfx::FillMethod::None, false});
    gfx::UiText t;
    t.rect = {0, h * 0.45f, w, h * 0.1f};
    t.text = "Paused - press Esc to go on";
    t.fontSize = h / 30;
    overlay.items.emplace_back(t);
    frame.uiLayers.push_back(std::move(overlay));
  }
  renderer_->Draw(frame, window_->DrawableWidth(), window_->DrawableHeight());
  frame.uiLayers.resize(layers);
}

int WindowFrontEnd::Play() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (;;) {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (!Frame(dt)) break;
    window_->PaceFrame(std::max(1, session_.engine().time().targetFrameRate));
  }
  session_.engine().Quit();
  return 0;
}

std::string WindowFrontEnd::Screenshot(const std::string& file) {
  // Draw the current state into the back buffer and read it there, before the swap
  // leaves that buffer undefined.
  Collect();
  Draw();
  std::string error;
  const bool ok = gfx::Screenshot::Capture(file, window_->DrawableWidth(), window_->DrawableHeight(), &error);
  window_->SwapBuffers();
  if (!ok) return error.empty() ? "cannot write " + file : error;
  return {};
}

DriverHooks WindowFrontEnd::Hooks() {
  driven_ = true;
  DriverHooks h = session_.HeadlessHooks();
  h.runFrame = [this] { Frame(1.0 / 60.0); };
  h.screenshot = [this](const std::string& file) { return Screenshot(file); };
  return h;
}

namespace {

int NoDisplay(const std::string& reason) {
  std::cerr << "mergefront: cannot open a window (" << reason
            << "); run `mergefront sim` for a headless game or `mergefront drive` for the automation driver\n";
  return 2;
}

int PlayInWindow(const CommonOptions& common) {
  if (auto reason = gfx::Window::NoDisplayReason()) return NoDisplay(*reason);
  Session session(MakeSessionOptions(common, ""));
  WindowFrontEnd front(session);
  std::string error;
  if (!front.Open(error)) return NoDisplay(error);
  if (!session.Start()) return 1;
  return front.Play();
}

int DriveInWindow(const CommonOptions& common, const DriveOptions& drive) {
  if (auto reason = gfx::Window::NoDisplayReason()) return NoDisplay(*reason);
  Session session(MakeSessionOptions(common, drive.scene));
  WindowFrontEnd front(session);
  std::string error;
  if (!front.Open(error)) return NoDisplay(error);
  if (!session.Start()) return 1;
  Driver driver(session.engine(), front.Hooks());
  DriveLoop(session, driver, std::cin);
  session.engine().Quit();
  return 0;
}

const bool kRegistered = [] {
  WindowEntry::play = PlayInWindow;
  WindowEntry::drive = DriveInWindow;
  return true;
}();

}  // namespace
}  // namespace mf
