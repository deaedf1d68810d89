/*
 * Keeps the launch and game counters and the first-start stamp in the key-value store. The counter
 * accessors are static and read the store on each call, so they hold no cached copy and need no
 * instance.
 */
#include "kit/VelmDataManager.h"

#include <chrono>

#include "kit/VelmManager.h"
#include "platform/core/Reflect.h"

namespace mf {

void VelmDataManager::Awake() {
  if (VelmManager* root = KitRoot()) root->dataManager = this;
  // The key's presence marks an earlier start, so the stamp is written once and then kept.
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

}  // namespace mf

using mf::VelmDataManager;
MF_TYPE(VelmDataManager, mf::ADataManager) {
  t.Property("LaunchCount", [](const VelmDataManager&) { return VelmDataManager::LaunchCount(); });
  t.Property("GameCount", [](const VelmDataManager&) { return VelmDataManager::GameCount(); });
}
