#include "kit/VelmDataManager.h"

#include <algorithm>
#include <chrono>

#include "kit/MmpManager.h"
#include "kit/VelmManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"
#include "platform/services/AnalyticsService.h"

namespace mf {
namespace {
void LogAnalyticsEvent(const std::string& name) {
  if (auto* a = Engine::Current().Find<AnalyticsService>()) a->LogEvent(name);
}
}  // namespace

void VelmDataManager::Awake() {
  if (VelmManager* root = KitRoot()) root->dataManager = this;
  if (!HasKey(TIMESTAMP)) {
    // Unix time in whole seconds of the first start.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    SetInt(TIMESTAMP, int(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
  }
}

int VelmDataManager::LaunchCount() { return GetInt(PLAYER_LAUNCH_COUNT, 0); }
void VelmDataManager::SetLaunchCount(int count) { SetInt(PLAYER_LAUNCH_COUNT, count); }
int VelmDataManager::GameCount() { return GetInt(PLAYER_GAME_COUNT, 0); }
void VelmDataManager::SetGameCount(int count) { SetInt(PLAYER_GAME_COUNT, count); }
int VelmDataManager::RewardedsNb() { return GetInt(REWARDEDS_NB, 0); }
std::string VelmDataManager::AdvertisingId() { return GetString(ADVERTISING_ID, ""); }
void VelmDataManager::SetAdvertisingId(std::string_view id) {
  if (!id.empty()) SetString(ADVERTISING_ID, id);
}
bool VelmDataManager::IsMmpEventSent(std::string_view name) {
  return GetBool(std::string(MMP_EVENT) + std::string(name), false);
}

void VelmDataManager::IncrementRewardedsNb() {
  const int count = Numbers::SaturatingAdd(RewardedsNb(), 1);
  SetInt(REWARDEDS_NB, count);
  CheckMmpEvent(count, rewardedsWatched, "_rewardeds_watched");
}

void VelmDataManager::IncrementLevelPlayed(int level, bool levelComplete) {
  if (levelComplete) CheckMmpEvent(level, levelsReached, "_level_reached");
  LogAnalyticsEvent("velm_level_finished");
}

void VelmDataManager::CheckMmpEvent(int count, const std::vector<int>& list, std::string_view suffix) {
  if (std::find(list.begin(), list.end(), count) == list.end()) return;
  const std::string name = Numbers::IntText(count) + std::string(suffix);
  if (IsMmpEventSent(name)) return;
  VelmManager* root = VelmManager::instance.get();
  MmpManager* mmp = root ? root->mmpManager.get() : nullptr;
  if (!mmp) return;  // no attribution services: nothing takes it, it stays unsent
  mmp->SendEvent(name, [name] {
    SetBool(std::string(MMP_EVENT) + name, true);
    LogAnalyticsEvent("velm_" + name);
  });
}

}  // namespace mf

using mf::VelmDataManager;
MF_TYPE(VelmDataManager, mf::ADataManager) {
  t.Property("LaunchCount", [](const VelmDataManager&) { return VelmDataManager::LaunchCount(); });
  t.Property("GameCount", [](const VelmDataManager&) { return VelmDataManager::GameCount(); });
  t.Property("RewardedsNb", [](const VelmDataManager&) { return VelmDataManager::RewardedsNb(); });
}
