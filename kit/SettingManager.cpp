#include "kit/SettingManager.h"

#include "kit/ABTestingManager.h"
#include "kit/FlagView.h"
#include "kit/I18nManager.h"
#include "kit/AdsManager.h"
#include "kit/VelmConfig.h"
#include "kit/VelmManager.h"
#include "platform/ads/AdMediation.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflect.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"

namespace mf {
namespace {
// The kit root when this panel sits on its entity or below it; null on a second root.
VelmManager* RootAbove(const Entity& e) {
  VelmManager* root = VelmManager::instance.get();
  if (!root) return nullptr;
  for (const Entity* p = &e; p; p = p->parent())
    if (p == &root->entity()) return root;
  return nullptr;
}
}  // namespace

void SettingManager::Awake() {
  UpdateCanvasScaler();
  VelmManager* root = RootAbove(entity());
  if (root) root->settingManager = this;
  // Start reads this to tell a panel of the running root from one on a second root.
  registered_ = root != nullptr;
  // Hidden until Start has seen whether there is a choice of languages.
  if (bLang) bLang->entity().SetActive(false);
  const DeviceInfo* d = Engine::Current().Find<DeviceInfo>();
  const std::string sample = root && root->abTestingManager ? root->abTestingManager->GetPlayerSample() : "";
  if (tVersion) tVersion->SetText(VersionText(d ? d->AppVersion() : "", sample));
  if (bVersion) bVersion->onClick.Add(this, &SettingManager::OnVersionTap);
}

void SettingManager::Start() {
  if (!registered_ && VelmManager::instance) return;  // on a second root, which destroys itself
  const I18nManager* i18n = VelmManager::instance ? VelmManager::instance->i18nManager.get() : nullptr;
  // With a single table there is nothing to switch to, so the button stays hidden and unwired.
  if (bLang && i18n && i18n->tables().size() > 1) {
    bLang->entity().SetActive(true);
    ShowFlag();
    bLang->onClick.Add(this, &SettingManager::OnLanguageTap);
  }
  // Follows the language button's final state, so it has to come after the block above.
  if (panelBts) panelBts->SetActive(bLang && bLang->entity().activeSelf());
  if (bClose) bClose->onClick.Add(this, &SettingManager::Hide);
  if (bCloseBlackBG) bCloseBlackBG->onClick.Add(this, &SettingManager::Hide);
  if (bDataPrivacy) {
    // The manager is looked up at the tap, so one registered after Start is found too.
    bDataPrivacy->onClick.Add([] {
      if (VelmManager::instance && VelmManager::instance->adsManager) VelmManager::instance->adsManager->DisplayGDPR();
    });
  }
}

// App version "1.2" and sample "B" give "v1.2  sdk", then the kit version and " (B)"; an empty
// sample drops the brackets.
std::string SettingManager::VersionText(const std::string& appVersion, const std::string& sample) {
  std::string t = "v" + appVersion + "  sdk" + VelmConfig::VERSION;
  if (!sample.empty()) t += " (" + sample + ")";
  return t;
}

void SettingManager::Show() {
  if (content) content->SetActive(true);
}

void SettingManager::Hide() {
  if (content) content->SetActive(false);
}

void SettingManager::UpdateCanvasScaler() {
  CanvasScaler* scaler = nullptr;
  for (Entity* e = &entity(); e && !scaler; e = e->parent()) scaler = e->GetComponent<CanvasScaler>();
  if (!scaler) return;
  const DeviceInfo* d = Engine::Current().Find<DeviceInfo>();
  const bool wide = d && d->ScreenWidth() > d->ScreenHeight();
  scaler->matchWidthOrHeight = wide ? kWideMatch : 0.0f;
}

void SettingManager::OnVersionTap() {
  const double now = Engine::Current().time().time;
  // A microsecond of slack, so taps 0.3 s apart on the summed clock never count as closer.
  if (now - _versionLastClick < kDoubleTapSeconds - 1e-6) {
    if (auto* ads = Engine::Current().Find<AdMediation>()) ads->ShowMediationDebugger();
  }
  _versionLastClick = now;
}

void SettingManager::OnLanguageTap() {
  // The language has to change first, because ShowFlag reads the current one.
  if (VelmManager::instance && VelmManager::instance->i18nManager) VelmManager::instance->i18nManager->NextLanguages();
  ShowFlag();
}

void SettingManager::ShowFlag() {
  FlagView* flag = bLang ? bLang->GetComponent<FlagView>() : nullptr;
  const I18nManager* i18n = VelmManager::instance ? VelmManager::instance->i18nManager.get() : nullptr;
  // Null still goes to Show, which clears the flag of the previous language.
  if (flag) flag->Show(i18n ? i18n->GetCurrentStrite() : nullptr);
}

}  // namespace mf

using mf::SettingManager;
// The names are plain strings that the compiler does not match against the members beside them.
MF_TYPE(SettingManager, mf::BaseManager) {
  t.Field("content", &SettingManager::content);
  t.Field("bClose", &SettingManager::bClose);
  t.Field("bCloseBlackBG", &SettingManager::bCloseBlackBG);
  t.Field("bDataPrivacy", &SettingManager::bDataPrivacy);
  t.Field("panelBts", &SettingManager::panelBts);
  t.Field("bLang", &SettingManager::bLang);
  t.Field("tVersion", &SettingManager::tVersion);
  t.Field("bVersion", &SettingManager::bVersion);
  t.Method("Show", &SettingManager::Show);
  t.Method("Hide", &SettingManager::Hide);
  t.Method("OnVersionTap", &SettingManager::OnVersionTap);
  t.Method("OnLanguageTap", &SettingManager::OnLanguageTap);
}
