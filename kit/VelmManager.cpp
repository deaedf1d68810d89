#include "kit/VelmManager.h"

#include "kit/ABTestingManager.h"
#include "kit/AnalyticsRecorder.h"
#include "kit/RewardedAds.h"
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
  if (!adsManager) adsManager = GetComponent<RewardedAds>();
  if (!analyticsManager) analyticsManager = GetComponent<AnalyticsRecorder>();
  if (!dataManager) dataManager = GetComponent<VelmDataManager>();
  world().log().Info("[Kitwell] VelmManager : Initialize !");
}

void VelmManager::Start() {
  if (duplicate_) return;
  const int launches = Numbers::SaturatingAdd(VelmDataManager::LaunchCount(), 1);
  VelmDataManager::SetLaunchCount(launches);
  if (analyticsManager) analyticsManager->RecordLaunch(launches);
}

void VelmManager::OnGameStarted(int level) {
  if (HasGameStarted) return;
  HasGameStarted = true;
  if (analyticsManager) analyticsManager->RecordGameStarted(level);
  VelmDataManager::SetGameCount(Numbers::SaturatingAdd(VelmDataManager::GameCount(), 1));
  _currentLevel = level;
}

void VelmManager::OnGameFinished(bool levelComplete, float score) {
  if (!HasGameStarted) return;
  HasGameStarted = false;
  if (analyticsManager) analyticsManager->RecordGameFinished(levelComplete, score, _currentLevel);
}

bool VelmManager::IsPlayerSample(const std::string& name) {
  return abTestingManager && abTestingManager->IsPlayerSample(name);
}

void VelmManager::ShowRewarded(std::function<void(bool)> done) {
  if (adsManager) adsManager->ShowRewarded(std::move(done));
  else if (done) done(false);
}

void VelmManager::AddCustomEvent(int key, int amount) {
  if (analyticsManager) analyticsManager->AddCustomEvent(key, amount);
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
  t.Property("_currentLevel", [](const VelmManager& m) { return m.currentLevel(); });
}
