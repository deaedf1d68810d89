/*
 * Turns an enemy's death into its rewards and then recycles the enemy. Awake subscribes OnDeath to
 * the health component, and OnDeath raises the kill event, spawns the effects, credits gold, shows
 * the reward pop-ups and finally hands the entity to the object pool. Effects start at world
 * positions taken from the enemy or its marker points, while reward pop-ups are moved onto the
 * interface. Gold is added here directly, but diamonds are only passed as an amount to the flying
 * pop-up.
 */
#include "game/battle/EnemyController.h"

#include <cstdio>
#include <limits>
#include <string_view>

#include "game/battle/FlyDiamond.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/economy/DiamondsCanvas.h"
#include "game/economy/GoldCanvas.h"
#include "game/core/GameEvents.h"
#include "game/core/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/numbers/Numbers.h"
#include "platform/numbers/Random.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Text.h"

namespace mf {
namespace {

// Two ints always fit in a 64-bit product, so the range test comes before narrowing: 100000 *
// 100000 gives 2147483647 rather than wrapping.
int SaturatingProduct(int a, int b) {
  const int64_t p = int64_t(a) * int64_t(b);
  if (p > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (p < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(p);
}

// A pop-up lives on the interface: under `parent`, at the main camera's screen point of the
// world point where it was spawned.
void PlaceOnScreen(Entity& popup, Entity* parent, int amount) {
  if (auto* label = popup.GetComponentInChildren<Text>()) {
    std::string text = Numbers::IntText(amount);
    text.insert(0, 1, '+');
    label->SetText(text);
  }
  // Read before SetParent, because changing the parent can change the position the transform
  // reports.
  const Vec3 world = popup.transform().position();
  // Its own scale stays as designed: the canvas scale must not shrink or grow it.
  if (parent) popup.SetParent(parent, false);
  if (const Camera* cam = Camera::Main()) popup.transform().SetPosition(cam->WorldToScreenPoint(world));
}

}  // namespace

// The integer product saturates first, then the multiplier applies: 10 gold at income 3 and
// multiplier 1.5 gives 45. Products above 16777216 may lose their lowest digits in the float.
int EnemyController::KillGold(int goldToGive, int income, float rvMultiplier) {
  return Numbers::ToInt(rvMultiplier * float(SaturatingProduct(goldToGive, income)));
}

// `value` is a fraction and the comparison is inclusive: 0.25 drops on a roll of 25 but not on 26.
bool EnemyController::GemDrops(float value, int roll) { return value * 100.0f >= float(roll); }

void EnemyController::Awake() {
  healthController = GetComponent<HealthController>();
  if (healthController) healthController->onNoHealth.Add(this, &EnemyController::OnDeath);
}

// Pooled enemies are reused, so health is refilled here; otherwise the next spawn would begin with
// what was left at death.
void EnemyController::OnDisable() {
  if (healthController) healthController->currentHealth = healthController->maxHealth;
}

// Returns null only when `fx` is unset. Without a marker point the effect appears at the enemy's
// own position.
Entity* EnemyController::Spawn(const Ref<Entity>& fx, const Ref<Entity>& point, Quat rotation) const {
  if (!fx) return nullptr;
  const Vec3 at = point ? point->transform().position() : transform().position();
  return &ObjectPoolManager::SpawnObject(*fx, at, rotation);
}

void EnemyController::OnDeath(float, Entity*) {
  GameEvents::onEnemyDied.Raise();
  // Spawn tests for null too, but the rotation argument is read from deathFx before that call.
  if (deathFx) Spawn(deathFx, deathFxPoint, deathFx->transform().rotation());
  if (giveGold) {
    // Clamped like every other level lookup: an income level past the list must not stop kills.
    const auto& incomes = baseUpgradeValues->incomeValues;
    // With five income values, a level of 9 uses index 4. The list needs at least one entry.
    const int income = incomes.at(Numbers::ClampIndex(SaveManager::IncomeLevel(), incomes.size()));
    const int gold = KillGold(goldToGive, income, SaveManager::RVGoldMultiplier());
    if (GoldCanvas::instance) GoldCanvas::instance->AddGold(gold);
    ShowCoinPopup(gold);
  }
  // With giveDiamond set, chanceToDropGem decides between a certain diamond and a rolled one, so a
  // kill shows at most one diamond pop-up.
  if (giveDiamond && !chanceToDropGem) ShowDiamondPopup();
  if (chanceToDropGem && giveDiamond) CheckToGiveDiamond();
  if (decal) {
    const int yaw = Engine::Current().random().RangeInt(0, 360);
    // A turn about the world's vertical axis, on top of the decal's own rotation.
    const Quat turn = glm::angleAxis(glm::radians(float(yaw)), Vec3(0, 1, 0));
    Spawn(decal, decalPoint, turn * decal->transform().rotation());
  }
  // Kept last, as the spawns above still read this entity's transform.
  ObjectPoolManager::ReturnObjectToPool(&entity());
}

void EnemyController::CheckToGiveDiamond() {
  const int roll = Engine::Current().random().RangeInt(0, 100);
  const auto& values = baseUpgradeValues->eliteEnemyGemValues;
  const size_t idx = Numbers::ClampIndex(SaveManager::EliteEnemyGemLevel(), values.size());
  Log& log = world().log();
  // The clamped level. Short, so the kept log stores it without the heap: one per kill.
  char line[32];
  // The text needs at most 25 characters, even for the longest int, so it is never cut and `n` is
  // its true length.
  const int n = std::snprintf(line, sizeof line, "elite gem idx %d", int(idx));
  log.Info(std::string_view(line, size_t(n)));
  if (GemDrops(values.at(idx), roll)) {
    log.Info("give dia");
    ShowDiamondPopup();
  }
}

void EnemyController::ShowCoinPopup(int gold) {
  if (!coinFx) return;
  // Not null, since coinFx was tested above.
  Entity* p = Spawn(coinFx, coinFxPoint, coinFx->transform().rotation());
  Entity* parent = GoldCanvas::instance ? GoldCanvas::instance->coinPopupParent.get() : nullptr;
  PlaceOnScreen(*p, parent, gold);
}

void EnemyController::ShowDiamondPopup() {
  if (!diamondFx) return;
  // The coin template's rotation, as the pop-ups share one look; the diamond's own without one.
  const Quat rotation = coinFx ? coinFx->transform().rotation() : diamondFx->transform().rotation();
  Entity* p = Spawn(diamondFx, diamondFxPoint, rotation);
  Entity* parent = DiamondsCanvas::instance ? &DiamondsCanvas::instance->entity() : nullptr;
  PlaceOnScreen(*p, parent, diamondToGive);
  if (auto* fly = p->GetComponent<FlyDiamond>()) fly->Fly(p, diamondToGive, diamondStopDistance, diamondFlySpeed);
}

}  // namespace mf

using mf::EnemyController;
MF_TYPE(EnemyController, mf::Component) {
  t.Field("baseUpgradeValues", &EnemyController::baseUpgradeValues);
  t.Field("deathFx", &EnemyController::deathFx);
  t.Field("deathFxPoint", &EnemyController::deathFxPoint);
  t.Field("decal", &EnemyController::decal);
  t.Field("decalPoint", &EnemyController::decalPoint);
  t.Field("giveGold", &EnemyController::giveGold);
  t.Field("goldToGive", &EnemyController::goldToGive).Required();
  t.Field("coinFx", &EnemyController::coinFx);
  t.Field("coinFxPoint", &EnemyController::coinFxPoint);
  t.Field("giveDiamond", &EnemyController::giveDiamond);
  t.Field("diamondToGive", &EnemyController::diamondToGive);
  t.Field("diamondFx", &EnemyController::diamondFx);
  t.Field("diamondFxPoint", &EnemyController::diamondFxPoint);
  t.Field("diamondFlySpeed", &EnemyController::diamondFlySpeed).Required();
  t.Field("diamondStopDistance", &EnemyController::diamondStopDistance).Required();
  t.Field("chanceToDropGem", &EnemyController::chanceToDropGem);
  // The death code dereferences this asset without a test of its own.
  t.Check("baseUpgradeValues", "a BaseUpgradeValuesObj asset", [](const EnemyController& c) { return bool(c.baseUpgradeValues); });
  // A kill never takes gold or diamonds away.
  t.Check("goldToGive", "an amount of 0 or more", [](const EnemyController& c) { return c.goldToGive >= 0; });
  t.Check("diamondToGive", "an amount of 0 or more", [](const EnemyController& c) { return c.diamondToGive >= 0; });
  // The template is demanded only of enemies that give diamonds; others may leave it empty.
  t.Check("diamondFx", "a diamond pop-up template with a FlyDiamond, as giveDiamond is set", [](const EnemyController& c) {
    return !c.giveDiamond || (c.diamondFx && c.diamondFx->GetComponent<mf::FlyDiamond>());
  });
  // Exposed through a getter instead of a data field, because Awake finds the component itself.
  t.Property("healthController", [](const EnemyController& c) { return c.healthController; });
}
