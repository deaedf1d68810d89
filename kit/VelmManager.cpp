#include "kit/VelmManager.h"

#include "kit/ABTestingManager.h"
#include "kit/AdsManager.h"
#include "kit/AnalyticsRecorder.h"
#include "kit/I18nManager.h"
#include "kit/MmpManager.h"
#include "kit/SettingManager.h"
#include "kit/VelmConfig.h"
#include "kit/VelmDataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/numbers/Numbers.h"

namespace mf {

void VelmManager::Awake() {
  if (instance && instance.get() != this) {
    duplicate_ = true;  // a scene holding the root was loaded again
    world().Destroy(entity());
    return;
  }
  instance = this;
  velmManager = this;
  world().DontDestroyOnLoad(entity());
  if (!Engine::Current().config().testBuild && velmConfig) {
    velmConfig->activeLogs = 0;
    velmConfig->ABDebugLog = false;
  }
  // Sub-managers listed before the root on its entity woke before it was the root.
  if (!abTestingManager) abTestingManager = GetComponent<ABTestingManager>();
  if (!adsManager) adsManager = GetComponent<AdsManager>();
  if (!analyticsManager) analyticsManager = GetComponent<AnalyticsRecorder>();
  if (!dataManager) dataManager = GetComponent<VelmDataManager>();
  if (!i18nManager) i18nManager = GetComponent<I18nManager>();
  if (!mmpManager) mmpManager = GetComponent<MmpManager>();
  if (!settingManager) settingManager = GetComponent<SettingManager>();
  world().log().Info("[Kitwell] VelmManager : Initialize !");
}

bool VelmManager::ShowSettingsPanel() {
  SettingManager* panel = settingManager.get();
  if (!panel) return false;
  panel->Show();
  if (panel->panelBts) panel->panelBts->SetActive(true);
  return true;
}

void VelmManager::Start() {
  if (duplicate_) return;
  // The stored count excludes this launch: 4 in the store gives 5, which is saved and then
  // recorded. Saturating addition keeps a full counter at its maximum instead of overflowing.
  const int launches = Numbers::SaturatingAdd(VelmDataManager::LaunchCount(), 1);
  VelmDataManager::SetLaunchCount(launches);
  if (analyticsManager) analyticsManager->RecordLaunch(launches);
}

void VelmManager::OnGameStarted(int level) {
  if (HasGameStarted) return;
  HasGameStarted = true;
  if (analyticsManager) analyticsManager->RecordGameStarted(level);
  // Raised after the analytics call, so during RecordGameStarted the stored game count and
  // `_currentLevel` still describe the previous game.
  VelmDataManager::SetGameCount(Numbers::SaturatingAdd(VelmDataManager::GameCount(), 1));
  _currentLevel = level;
}

void VelmManager::OnGameFinished(bool levelComplete, float score) {
  // A second finish for the same game is dropped here, so one start gives at most one recorded
  // result, with the level saved at the start.
  if (!HasGameStarted) return;
  HasGameStarted = false;
  if (analyticsManager) analyticsManager->RecordGameFinished(levelComplete, score, _currentLevel);
}

bool VelmManager::IsPlayerSample(const std::string& name) {
  return abTestingManager && abTestingManager->IsPlayerSample(name);
}

void VelmManager::ShowRewarded(std::function<void(bool)> done) { ShowRewarded(nullptr, std::move(done)); }

void VelmManager::ShowRewarded(const Component* owner, std::function<void(bool)> done) {
  if (adsManager) adsManager->ShowRewarded(owner, std::move(done));
  else if (done) done(false);
}

void VelmManager::AddCustomEvent(int key, int amount) {
  if (analyticsManager) analyticsManager->AddCustomEvent(key, amount);
}

std::string VelmManager::GetText(const std::string& key, const std::string& fallback) const {
  return i18nManager ? i18nManager->GetText(key, fallback) : fallback;
}

}  // namespace mf

using mf::VelmManager;
MF_TYPE(VelmManager, mf::BaseManager) {
  t.Field("velmConfig", &VelmManager::velmConfig);
  t.Check("velmConfig", "a VelmConfig asset", [](const VelmManager& m) { return bool(m.velmConfig); });
  t.Property("HasGameStarted", [](const VelmManager& m) { return m.HasGameStarted; });
  t.Property("abTestingManager", [](const VelmManager& m) { return m.abTestingManager; });
  t.Property("adsManager", [](const VelmManager& m) { return m.adsManager; });
  t.Property("analyticsManager", [](const VelmManager& m) { return m.analyticsManager; });
  t.Property("dataManager", [](const VelmManager& m) { return m.dataManager; });
  t.Property("i18nManager", [](const VelmManager& m) { return m.i18nManager; });
  t.Property("mmpManager", [](const VelmManager& m) { return m.mmpManager; });
  t.Property("settingManager", [](const VelmManager& m) { return m.settingManager; });
  t.Property("_currentLevel", [](const VelmManager& m) { return m.currentLevel(); });
}
