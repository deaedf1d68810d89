// Calls that run against the game's layering (a folder includes only the folders after it),
// plugged in once here, where every folder may be seen: what the units need of the battle,
// what the upgrade panels need of the level flow.
#include "game/battle/MultiProjectileWeapon.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/battle/ProjectileWeapon.h"
#include "game/battle/Weapon.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/state/LevelManager.h"
#include "game/state/LevelProgressCanvas.h"
#include "game/state/WinCanvas.h"
#include "game/units/PlayerSpotManager.h"
#include "game/units/UnitServices.h"

namespace mf {
namespace {

void StopWeapon(Entity& unit) {
  if (Weapon* w = unit.GetComponent<Weapon>()) w->StopWeapon();
}
void StartWeapon(Entity& unit) {
  if (Weapon* w = unit.GetComponent<Weapon>()) w->StartWeapon();
}
void SpawnEffect(const Entity& effect, Vec3 at, Quat rotation) { ObjectPoolManager::SpawnObject(effect, at, rotation); }
void SetProjectilePoints(Entity& unit, bool multi, const Ref<Entity>& point, const std::vector<Ref<Entity>>& points) {
  if (multi) {
    if (auto* w = unit.GetComponent<MultiProjectileWeapon>()) w->projectilePoint = points;
  } else if (auto* w = unit.GetComponent<ProjectileWeapon>()) {
    w->projectilePoint = point;
  }
}

bool LevelWon() { return LevelManager::instance && LevelManager::instance->won; }
int StageGoal() { return LevelProgressCanvas::instance ? LevelProgressCanvas::instance->progressRequiredAmount : 0; }
bool WinPanelOpen() {
  return WinCanvas::instance && WinCanvas::instance->content && WinCanvas::instance->content->activeInHierarchy();
}

const bool kPlugged = [] {
  UnitServices::stopWeapon = &StopWeapon;
  UnitServices::startWeapon = &StartWeapon;
  UnitServices::spawnEffect = &SpawnEffect;
  UnitServices::setProjectilePoints = &SetProjectilePoints;
  PlayerSpotManager::levelWon = &LevelWon;
  UpgradeCanvas::stageGoal = &StageGoal;
  BaseUpgradeCanvas::timeHolders.push_back(&WinPanelOpen);
  return true;
}();

}  // namespace
}  // namespace mf
