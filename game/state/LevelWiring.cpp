// Calls that run against the game's layering (a folder includes only the folders after it),
// plugged in once here, where every folder may be seen: what the upgrade panels need of the
// level flow, what the boosts need of the rest.
#include "game/battle/FlyDiamond.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/boosts/BoostServices.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "game/economy/DiamondsCanvas.h"
#include "game/economy/DiamondsRewardCanvas.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/state/LevelManager.h"
#include "game/state/LevelProgressCanvas.h"
#include "game/core/SaveManager.h"
#include "game/units/PickupController.h"
#include "game/units/PlayerSpotManager.h"
#include "platform/numbers/Numbers.h"

namespace mf {
namespace {

bool LevelWon() { return LevelManager::instance && LevelManager::instance->won; }
// Once the progress panel has woken this is the scaled goal; without a panel it is 0.
int StageGoal() { return LevelProgressCanvas::instance ? LevelProgressCanvas::instance->progressRequiredAmount : 0; }

bool UnitCarried() { return PickupController::instance && PickupController::instance->currentPickedUpUnit; }
int LevelDiamondReward() { return DiamondsRewardCanvas::instance ? DiamondsRewardCanvas::instance->diamondsToGive : 0; }
void AddDiamonds(int amount) {
  // The panel handles the gain when there is one; otherwise the stored total is raised directly,
  // so the diamonds still count in a scene without it.
  if (DiamondsCanvas::instance) DiamondsCanvas::instance->AddDiamonds(amount);
  else SaveManager::SetCurrentDiamonds(Numbers::SaturatingAdd(SaveManager::CurrentDiamonds(), amount));
}
void RefreshBaseUpgrades() {
  if (BaseUpgradeCanvas::instance) BaseUpgradeCanvas::instance->UpdateAllDisplay();
}
Entity* LaunchDiamond(const Entity& diamondTemplate, Vec3 at, Quat rotation, Entity& parent, const DiamondFlight& f) {
  Entity& d = ObjectPoolManager::SpawnObject(diamondTemplate, at, rotation);
  // Keeping the world position leaves the diamond at `at` instead of moving it by the parent's
  // transform.
  d.SetParent(&parent, /*worldPositionStays=*/true);
  FlyDiamond* fly = d.GetComponent<FlyDiamond>();
  // A template without FlyDiamond cannot fly, so its object goes straight back to the pool and the
  // caller gets null.
  if (!fly) {
    ObjectPoolManager::ReturnObjectToPool(&d);
    return nullptr;
  }
  fly->Fly(&d, f.amount, f.stopDistance, f.speed);
  return &d;
}
int LandDiamond(Entity& d) {
  FlyDiamond* fly = d.GetComponent<FlyDiamond>();
  const int carried = fly ? fly->StopFlight() : 0;
  // Only a diamond that carried something goes back, and only if it has a pool; any other stays
  // where it is, and the caller still gets the carried amount.
  if (carried > 0 && ObjectPoolManager::HasPool(d)) ObjectPoolManager::ReturnObjectToPool(&d);
  return carried;
}

// Runs during static initialisation and stores only function addresses. Each function looks up its
// panel or manager when called, so the hooks stay valid as scenes come and go and need no plugging
// in again.
const bool kPlugged = [] {
  PlayerSpotManager::levelWon = &LevelWon;
  UpgradeCanvas::stageGoal = &StageGoal;
  BoostServices::unitCarried = &UnitCarried;
  BoostServices::levelDiamondReward = &LevelDiamondReward;
  BoostServices::addDiamonds = &AddDiamonds;
  BoostServices::refreshBaseUpgrades = &RefreshBaseUpgrades;
  BoostServices::launchDiamond = &LaunchDiamond;
  BoostServices::landDiamond = &LandDiamond;
  return true;
}();

}  // namespace
}  // namespace mf
