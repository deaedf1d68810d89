/*
 * Starts the app-events SDK on waking and freezes game time while the SDK covers the game. Awake
 * needs a configuration with an app id and the SDK service; if one is missing, the component
 * disables itself. Otherwise it installs the visibility listener, then activates the app directly
 * or once initialisation succeeds.
 */
#include "kit/AppEventsManager.h"

#include "kit/VelmConfig.h"
#include "kit/VelmManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/log/Log.h"
#include "platform/services/AppEventsService.h"

namespace mf {

void AppEventsManager::Awake() {
  VelmManager* root = KitRoot();
  if (!root && VelmManager::instance) return;  // on a second root, which destroys itself
  Engine& e = Engine::Current();
  const VelmConfig* cfg = VelmManager::instance ? VelmManager::instance->velmConfig.get() : nullptr;
  auto* sdk = e.Find<AppEventsService>();
  if (!cfg || cfg->appEventsAppId.empty() || !sdk) {
    e.log().Warning("[Kitwell][CONFIG][AppEvents] not init");
    SetEnabled(false);
    return;
  }
  SetEnabled(true);
  // The SDK can keep this callback longer than the component lives, so it holds a Ref and tests
  // it, and the enabled state, on each call.
  sdk->SetVisibilityListener([ref = Ref<AppEventsManager>(this)](bool shown) {
    if (ref && ref->enabled()) ref->OnVisibility(shown);
  });
  auto activate = [sdk](bool ok) {
    if (ok) sdk->ActivateApp();
    else Engine::Current().log().Warning("[Kitwell][AppEvents] failed to initialize the app-events SDK");
  };
  // An SDK that is already running is not initialised again, only activated.
  if (sdk->IsInitialized()) activate(true);
  else sdk->Initialize(cfg->appEventsAppId, activate);
}

void AppEventsManager::OnVisibility(bool shown) {
  Time& t = Engine::Current().time();
  if (!shown) {
    if (hidden_) return;  // hidden twice: keep the scale saved first
    hidden_ = true;
    // With a scale of 0.5, hiding saves 0.5 and sets 0. Saving again on a second hide would store
    // 0 and leave the game frozen after showing.
    savedTimeScale_ = t.timeScale;
    t.SetTimeScale(0);
  } else if (hidden_) {
    hidden_ = false;
    t.SetTimeScale(savedTimeScale_);
  }
}

}  // namespace mf

using mf::AppEventsManager;
MF_TYPE(AppEventsManager, mf::BaseManager) {
  t.Property("hidden", [](const AppEventsManager& m) { return m.hidden(); });
}
