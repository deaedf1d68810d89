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
  Engine& e = Engine::Current();
  if (!shown) {
    if (hidden_) return;  // hidden twice: keep the scale saved first
    hidden_ = true;
    savedTimeScale_ = e.time().timeScale;
    savedUnderFreeze_ = e.freeze().Frozen();
    freeze_ = e.freeze().Freeze(TimeFreeze::kAppHidden);
  } else if (hidden_) {
    hidden_ = false;
    freeze_.Release();
    // A 0 saved under another freeze (a panel or a video) is not ours to give back; if that
    // freeze ended while the game was hidden, the game resumes at 1, the show's own value.
    // Under a freeze that still stands, 0.
    e.freeze().Request(savedUnderFreeze_ ? 1.0f : savedTimeScale_);
  }
}

void AppEventsManager::OnDestroy() {
  freeze_.Release();
}

}  // namespace mf

using mf::AppEventsManager;
MF_TYPE(AppEventsManager, mf::BaseManager) {
  t.Property("hidden", [](const AppEventsManager& m) { return m.hidden(); });
}
