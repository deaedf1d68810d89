#include "app/play/WindowFrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string_view>

#include "app/WindowEntry.h"
#include "app/play/NoticeTexts.h"
#include "app/play/UiConversions.h"
#include "app/play/WindowPlacement.h"
#include "app/play/WorldImages.h"
#include "app/window/AudioOut.h"
#include "app/window/ControllerRumble.h"
#include "app/window/InputState.h"
#include "app/window/RenderFrame.h"
#include "app/window/Renderer.h"
#include "app/window/Screenshot.h"
#include "app/window/UiLayerWriter.h"
#include "app/window/Window.h"
#include "game/settings/SettingsCanvas.h"
#include "game/core/SaveManager.h"
#include "kit/I18nManager.h"
#include "platform/core/KeepStorage.h"
#include "platform/core/World.h"
#include "platform/log/DataFolderLock.h"
#include "platform/log/Log.h"
#include "platform/scene/AudioSystem.h"
#include "platform/scene/Input.h"
#include "platform/scene/RenderScene.h"
#include "platform/scene/Screen.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/LocalHaptics.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UISystem.h"

namespace mf {

WindowFrontEnd::WindowFrontEnd(Session& session)
    : session_(session), input_(std::make_unique<gfx::InputState>()), frame_(std::make_unique<gfx::RenderFrame>()),
      scene_(std::make_unique<RenderScene>()) {}

WindowFrontEnd::~WindowFrontEnd() {
  if (auto* opener = session_.engine().Find<UrlOpener>()) opener->SetUnopened(nullptr);
  session_.engine().world().RemoveSystem(this);
}

bool WindowFrontEnd::Open(std::string& error, bool remember, int width, int height) {
  Log& log = session_.engine().log();
  window_ = std::make_unique<gfx::Window>(&log);
  gfx::WindowSettings settings;
  remember_ = remember;
  if (remember_)
    if (auto placed = WindowPlacement::Load(session_.engine().config().dataDir, log)) {
      settings.x = placed->x;
      settings.y = placed->y;
      settings.width = placed->width;
      settings.height = placed->height;
    }
  if (width > 0 && height > 0) {
    settings.width = width;
    settings.height = height;
  }
  if (!window_->Open(settings, error)) return false;
  renderer_ = std::make_unique<gfx::Renderer>(&log);
  if (!renderer_->Init(error)) return false;
  audio_ = std::make_unique<gfx::AudioOut>(&log);
  rumble_ = std::make_unique<gfx::ControllerRumble>(&log);
  if (auto* haptics = dynamic_cast<LocalHaptics*>(session_.engine().Find<Haptics>()))
    haptics->SetRumble([this](float strength, int ms) { rumble_->Rumble(strength, ms); });
  // Without a browser opener the address shows on screen, with a button that copies it.
  if (auto* opener = session_.engine().Find<UrlOpener>())
    opener->SetUnopened([this](const std::string& url) { address_.Show(url); });
  screen_ = session_.engine().Find<Screen>();
  sounds_ = session_.engine().Find<AudioSystem>();
  device_ = session_.engine().Find<DeviceInfo>();
  ResizeScreen();
  storeMode_ = StoreMode::File;
  UpdateStoreNotice();
  session_.engine().world().AddSystem(SystemId::Renderer, this);
  return true;
}

void WindowFrontEnd::UpdateStoreNotice() {
  constexpr double kStoreNoticeSeconds = 12;
  constexpr double kSavedAgainSeconds = 5;
  const Engine& engine = session_.engine();
  const StoreMode mode = session_.engine().store().Mode();
  const auto text = [&](const char* key) {
    return NoticeTexts::Text(key, engine.config().assetsDir, engine.config().dataDir);
  };
  const char* key = mode == StoreMode::ReadOnly ? NoticeTexts::kStoreReadOnly
                    : mode == StoreMode::Memory ? NoticeTexts::kStoreMemory
                                                : NoticeTexts::kStoreSavedAgain;
  if (mode != storeMode_) {
    // A store that could not be written and now can says so; one that is fine says nothing.
    if (mode != StoreMode::File) notices_.Show("store", text(key), kStoreNoticeSeconds);
    else if (storeMode_ == StoreMode::ReadOnly) notices_.Show("store", text(key), kSavedAgainSeconds);
    else notices_.Hide("store");
    storeMode_ = mode;
  } else if (auto shown = notices_.TextOf("store")) {
    if (const std::string now = text(key); now != *shown) notices_.SetText("store", now);
  }
}

void WindowFrontEnd::UpdateNotices(double realDelta) {
  notices_.Tick(realDelta);
  UpdateStoreNotice();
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
  // Called every frame, but the sizes are passed on only when they differ. Drawable pixels are
  // used throughout, so layout and drawing share one scale.
  const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
  if (screen_ && (int(screen_->width()) != w || int(screen_->height()) != h)) screen_->SetSize(float(w), float(h));
  if (device_ && (device_->ScreenWidth() != w || device_->ScreenHeight() != h)) device_->SetScreenSize(w, h);
}

void WindowFrontEnd::FeedInput(const gfx::InputState& in) {
  Input* engineInput = Input::Find();
  if (!engineInput) return;
  if (address_.showing()) {  // the notice takes the pointer; a drag under it ends
    if (engineInput->GetPointer()) engineInput->QueuePointer(PointerPhase::Up, lastPointer_.x, lastPointer_.y);
    return;
  }
  // A finger's press on a button may come late (tips) or never (a long press showed its tip).
  const ButtonTips::Feed feed = driven_ ? ButtonTips::Feed{in.pointerDown, in.pointer, in.pointerUp} : tipsFeed_;
  if (feed.down) {
    engineInput->QueuePointer(PointerPhase::Down, feed.downAt.x, feed.downAt.y);
    if (feed.downAt != in.pointer) engineInput->QueuePointer(PointerPhase::Move, in.pointer.x, in.pointer.y);
  } else if (in.pointer != lastPointer_) {
    engineInput->QueuePointer(PointerPhase::Move, in.pointer.x, in.pointer.y);
  }
  if (feed.up) engineInput->QueuePointer(PointerPhase::Up, in.pointer.x, in.pointer.y);
  // A release the game never saw (it came while paused) still ends its drag; a driven
  // window's pointer is the driver's.
  else if (!driven_ && engineInput->GetPointer() && !in.pointerHeld && !in.pointerDown)
    engineInput->QueuePointer(PointerPhase::Up, in.pointer.x, in.pointer.y);
  lastPointer_ = in.pointer;
  for (const auto& k : in.keysDown) engineInput->QueueKey(k, true);
  for (const auto& k : held_)
    if (!in.KeyHeld(k)) engineInput->QueueKey(k, false);
  held_ = in.keysHeld;
}

// Every frame, also while paused: losing the focus opens the pause menu, which stops the
// engine frames and the input feed with them.
void WindowFrontEnd::ApplyPointer() {
  const Input* engineInput = Input::Find();
  const bool wanted = !engineInput || engineInput->cursorVisible() || menu_.showing() || !input_->focused;
  if (wanted != cursorVisible_) {
    cursorVisible_ = wanted;
    window_->SetPointerVisible(cursorVisible_);
  }
}

bool WindowFrontEnd::Frame(double realDelta, bool draw) {
  Engine& engine = session_.engine();
  if (!window_->PumpEvents(*input_) || input_->quitRequested) return false;
  ResizeScreen();
  if (!driven_) {
    if (!HandleMenu()) return false;
    // A minimised window is the app in the background; closing it is quitting (Play).
    minimized_ = input_->minimized;
  }
  HandleAddressNotice();
  ApplyPause();
  UpdateTips();
  if (!enginePaused_) {
    FeedInput(*input_);
    engine.RunFrame(realDelta);
    // Under the driver the frames are the driver's: its Esc only shows or hides the menu.
    if (driven_)
      if (Input* in = Input::Find(); in && in->GetKeyDown("Escape")) menu_.Escape();
  } else {
    Collect();  // no engine frame: the still scene, at the window's size
  }
  ApplyPointer();
  UpdateNotices(realDelta);
  if (draw) {
    Draw();
    window_->SwapBuffers();
  }
  // The sounds already carry the global volume; the mixer plays them as they are.
  if (sounds_)
    for (const auto& s : sounds_->TakePlayed()) audio_->Play(s.clip, s.volume);
  UpdateMusic();
  return !engine.quitRequested();
}

void WindowFrontEnd::UpdateTips() {
  const double now = session_.engine().time().realtimeSinceStartup;
  ButtonTips::Pointer p;
  if (enginePaused_ || address_.showing() || menu_.showing()) {
    tips_.Hide();  // nothing to explain under a menu or a notice; the presses go on as they are
    tipsFeed_ = {input_->pointerDown, input_->pointer, input_->pointerUp};
    return;
  }
  gameTips_.Collect(session_.engine().world(), tipTargets_);
  if (driven_) {
    // The driver's pointer rests where it was moved; its presses are its own.
    if (const Input* in = Input::Find()) {
      p.at = in->pointerPosition();
      p.down = in->GetPointerDown();
      p.held = in->GetPointer();
    }
  } else {
    p.at = input_->pointer;
    p.down = input_->pointerDown;
    p.held = input_->pointerHeld;
    p.up = input_->pointerUp;
    p.touch = input_->pointerTouch;
  }
  tipsFeed_ = tips_.Frame(now, p, tipTargets_, [this](int id) { return gameTips_.Text(id); });
}

void WindowFrontEnd::HandleAddressNotice() {
  if (!address_.showing() || menu_.showing()) return;
  const float w = float(window_->DrawableWidth()), h = float(window_->DrawableHeight());
  if (input_->pointerDown) address_.PointerDown(input_->pointer, w, h);
  if (input_->pointerUp && address_.PointerUp(input_->pointer, w, h) == AddressNotice::Action::Copy)
    if (window_->SetClipboardText(address_.address())) address_.MarkCopied();
}

void WindowFrontEnd::Redraw() {
  Draw();
  window_->SwapBuffers();
}

bool WindowFrontEnd::HandleMenu() {
  const PreferenceStore& store = session_.engine().store();
  if (input_->KeyDown("Escape")) menu_.Escape();
  if (focused_ && !input_->focused && PauseMenu::FocusPause(store) && !menu_.showing()) menu_.Open();
  focused_ = input_->focused;
  if (!menu_.showing()) return true;
  const float w = float(window_->DrawableWidth()), h = float(window_->DrawableHeight());
  if (input_->pointerDown) menu_.PointerDown(input_->pointer, w, h);
  if (input_->pointerUp) return Carry(menu_.PointerUp(input_->pointer, w, h));
  return true;
}

bool WindowFrontEnd::Carry(PauseMenu::Action action) {
  PreferenceStore& store = session_.engine().store();
  SettingsCanvas* settings = SettingsCanvas::instance.get();
  const auto flip = [&store](const char* key) { store.SetInt(key, store.GetInt(key) == 0 ? 1 : 0); };
  switch (action) {
    case PauseMenu::Action::Quit: return false;
    case PauseMenu::Action::ToggleSound:
      // Through the game's own panel when a level shows one, so its marker follows.
      if (settings) settings->ToggleSound();
      else flip(SaveManager::Keys::SoundDisabled.key);
      break;
    case PauseMenu::Action::ToggleVibration:
      if (settings) settings->ToggleVibrations();
      else flip(SaveManager::Keys::VibrationDisabled.key);
      break;
    case PauseMenu::Action::ToggleFocusPause:
      store.SetInt(PauseMenu::kFocusPauseKey, PauseMenu::FocusPause(store) ? 0 : 1);
      break;
    case PauseMenu::Action::None:
    case PauseMenu::Action::Resume: break;
  }
  return true;
}

void WindowFrontEnd::ApplyPause() {
  Engine& engine = session_.engine();
  const bool pause = !driven_ && (menu_.showing() || minimized_);
  if (pause != enginePaused_) {
    enginePaused_ = pause;
    if (pause) engine.Pause();
    else engine.Resume();
  }
  const bool away = !input_->focused && PauseMenu::FocusPause(engine.store());
  if (const bool mute = pause || away; mute != muted_) {
    muted_ = mute;
    audio_->SetVolume(mute ? 0.0f : 1.0f);
  }
}

// The music follows the sound switch (the global volume) and livens up once the enemies
// have been raised to their third level; the mute of ApplyPause fades it too.
void WindowFrontEnd::UpdateMusic() {
  constexpr int kLivelyFromEnemyLevel = 3;
  const float level = sounds_ ? sounds_->volume() : 1.0f;
  const bool lively = session_.engine().store().GetInt("EnemyUpgradeLevel", 1) >= kLivelyFromEnemyLevel;
  audio_->SetMusic(level, lively);
}

void WindowFrontEnd::SavePlacement() {
  int x = 0, y = 0, w = 0, h = 0;
  if (!remember_ || !window_ || !window_->GetPlacement(x, y, w, h)) return;
  const WindowPlacement placement{x, y, w, h};
  if (placement.Valid()) placement.Save(session_.engine().config().dataDir, session_.engine().log());
}

void WindowFrontEnd::Collect() {
  World& world = session_.engine().world();
  gfx::RenderFrame& frame = *frame_;
  frame.camera = {};
  frame.meshes.clear();  // cleared, not rebuilt: the storage stays for the next frame
  RenderScene& scene = *scene_;
  scene.Collect(session_.engine());
  if (scene.camera) {
    frame.camera.view = ViewMatrix(*scene.camera);
    frame.camera.projection = ProjectionMatrix(*scene.camera);
  }
  const double now = session_.engine().time().realtimeSinceStartup;
  const bool bouncing = board_.Bouncing(now);
  for (const auto& m : scene.meshes) {
    gfx::MeshDraw d;
    d.shape = ToDraw(m.shape);
    d.world = FitToUnit(m.world, m.shape);
    if (bouncing) d.world = board_.Bounce(m.owner, now) * d.world;
    d.color = m.color;
    d.castShadow = m.castShadow;
    d.outline.enabled = m.outlined;
    d.outline.color = m.outlineColor;
    d.outline.width = m.outlineWidth;  // both in screen pixels
    if (m.owner && std::string_view(m.owner->tag()) == BoardDecorations::kLightShaftTag) {  // lengths first
      BoardDecorations::AddLightShaft(frame, d);
      continue;
    }
    frame.meshes.push_back(d);
  }
  // Trails keep their point lists from frame to frame, as the layers below keep their items.
  ResizeKeepingStorage(frame.trails, spareTrails_, scene.trails.size());
  for (size_t i = 0; i < scene.trails.size(); ++i) {
    const auto& t = scene.trails[i];
    gfx::TrailDraw& d = frame.trails[i];
    d.points.assign(t.points.begin(), t.points.end());
    d.width = t.width;
    d.color = t.color;
  }
  // Under the interface: health bars are part of the scene.
  const Vec2 screenSize(float(window_->DrawableWidth()), float(window_->DrawableHeight()));
  gfx::UiLayerWriter layers(frame.uiLayers);
  layers.BeginLayer();
  WorldImages::Collect(world, screenSize, layers.TakeLayer());
  layers.BeginLayer();
  board_.Decorate(frame, layers.TakeLayer(), now, screenSize);
  if (UISystem* ui = UISystem::Find()) {
    for (const auto& canvas : ui->DrawList()) {
      layers.BeginLayer();
      for (const auto& item : canvas.items) {
        Rect r = item.rect;
        if (item.clip) {  // a scroll view's viewport: images are cut to it, texts outside it dropped
          r = r.Intersect(*item.clip);
          if (r.max.x <= r.min.x || r.max.y <= r.min.y) continue;
        }
        if (item.kind == UIDrawItem::Kind::Image) {
          gfx::UiImage& img = layers.Image();
          img.rect = ToDraw(r);
          img.color = item.color;
          img.fillAmount = item.fillAmount;
          img.fillMethod = ToDraw(item.fillMethod);
          img.pressed = item.pressed;
          img.icon = IconFor(item.sprite);
          img.disabled = item.disabled;
        } else {
          gfx::UiText& text = layers.Text();
          text.rect = ToDraw(item.rect);
          text.text = item.text;  // into the string of the last frame's text here: no allocation
          text.fontSize = item.fontSize;
          text.color = item.color;
          text.alignH = item.alignment == TextAlign::Left    ? gfx::TextAlignH::Left
                        : item.alignment == TextAlign::Right ? gfx::TextAlignH::Right
                                                             : gfx::TextAlignH::Centre;
          text.bold = item.bold;
        }
      }
    }
  }
}

// The window's own layers (notices, the pause veil) go over the collected frame for this draw.
void WindowFrontEnd::Draw() {
  gfx::RenderFrame& frame = *frame_;
  const size_t layers = frame.uiLayers.size();
  if (auto notices = notices_.Layer(float(window_->DrawableWidth()), float(window_->DrawableHeight())))
    frame.uiLayers.push_back(std::move(*notices));
  if (auto tip = tips_.Layer(float(window_->DrawableWidth()), float(window_->DrawableHeight())))
    frame.uiLayers.push_back(std::move(*tip));
  if (address_.showing()) {
    const auto translate = [](const std::string& key, const std::string& fallback) {
      const I18nManager* i18n = I18nManager::instance.get();
      return i18n ? i18n->GetText(key, fallback) : fallback;
    };
    frame.uiLayers.push_back(address_.Layer(float(window_->DrawableWidth()), float(window_->DrawableHeight()), translate));
  }
  if (menu_.showing()) {
    const PreferenceStore& store = session_.engine().store();
    PauseMenu::Switches switches;
    switches.sound = store.GetInt(SaveManager::Keys::SoundDisabled.key) == 0;
    switches.vibration = store.GetInt(SaveManager::Keys::VibrationDisabled.key) == 0;
    switches.focusPause = PauseMenu::FocusPause(store);
    const auto translate = [](const std::string& key, const std::string& fallback) {
      const I18nManager* i18n = I18nManager::instance.get();
      return i18n ? i18n->GetText(key, fallback) : fallback;
    };
    frame.uiLayers.push_back(menu_.Layer(float(window_->DrawableWidth()), float(window_->DrawableHeight()), switches, translate));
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
  SavePlacement();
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
  // Swapped only after the capture, which also puts the captured picture on the screen.
  window_->SwapBuffers();
  // A failure without a reason gets a general one, because an empty string would mean success.
  if (!ok) return error.empty() ? "cannot write " + file : error;
  return {};
}

// Starts from the headless hooks and replaces only the frame, which now also draws, and the
// screenshot. Calling it also switches off pausing by Escape.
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
  // Exit code 2 means no window could be opened; a first scene that cannot be loaded gives 1.
  return 2;
}

// Another process has the data folder: no game starts. The player reads why in a window
// of its own until closing it, a key or a click; standard error says it too.
int FolderInUse(const CommonOptions& common, const std::string& holder) {
  std::cerr << FolderInUseText(common, holder) << "\n";
  const std::filesystem::path folder = common.dataDir.empty() ? Engine::DefaultDataDir() : std::filesystem::path(common.dataDir);
  gfx::Window window;
  std::string error;
  if (!window.Open(gfx::WindowSettings{}, error)) return kFolderInUseStatus;
  gfx::Renderer renderer;
  if (!renderer.Init(error)) return kFolderInUseStatus;
  PlayerNotices notices;
  notices.Show("folder", NoticeTexts::Text(NoticeTexts::kFolderInUse, common.assetsDir, folder), -1);
  gfx::InputState input;
  gfx::RenderFrame frame;
  frame.clearColor = {0.12f, 0.12f, 0.14f, 1.0f};
  while (window.PumpEvents(input) && !input.quitRequested && !input.pointerDown && input.keysDown.empty()) {
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    frame.uiLayers.clear();
    if (auto layer = notices.Layer(float(w), float(h))) frame.uiLayers.push_back(std::move(*layer));
    renderer.Draw(frame, w, h);
    window.SwapBuffers();
    window.PaceFrame(30);
  }
  return kFolderInUseStatus;
}

int PlayInWindow(const CommonOptions& common) {
  if (auto reason = gfx::Window::NoDisplayReason()) return NoDisplay(*reason);
  DataFolderLock lock;
  if (std::string holder; !HoldDataFolder(common, lock, holder)) return FolderInUse(common, holder);
  // A player's terminal hears what needs them; the info lines go to the log file.
  SessionOptions options = MakeSessionOptions(common, "");
  options.echoInfo = common.verbose;
  Session session(options);
  WindowFrontEnd front(session);
  std::string error;
  if (!front.Open(error)) return NoDisplay(error);
  if (!session.Start()) return 1;
  return front.Play();
}

int DriveInWindow(const CommonOptions& common, const DriveOptions& drive) {
  if (auto reason = gfx::Window::NoDisplayReason()) return NoDisplay(*reason);
  DataFolderLock lock;
  if (std::string holder; !HoldDataFolder(common, lock, holder)) {
    std::cerr << FolderInUseText(common, holder) << "\n";
    return kFolderInUseStatus;
  }
  Session session(MakeSessionOptions(common, drive.scene));
  WindowFrontEnd front(session);
  std::string error;
  // Driven windows keep the default size, so their screenshots match from run to run.
  if (!front.Open(error, false, drive.width, drive.height)) return NoDisplay(error);
  if (!session.Start()) return 1;
  Driver driver(session.engine(), front.Hooks());
  DriveLoop(session, driver, std::cin);
  session.engine().Quit();
  return 0;
}

// Initialising this constant does the registering, with no call from elsewhere. The members of
// WindowEntry are inline variables defined above it, so they are constructed before they are
// assigned.
const bool kRegistered = [] {
  WindowEntry::play = PlayInWindow;
  WindowEntry::drive = DriveInWindow;
  return true;
}();

}  // namespace
}  // namespace mf
