#include "game/battle/HealthController.h"

#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

float HealthController::WholeNumber(float health) { return float(Numbers::RoundToInt(health)); }

void HealthController::ApplyWholeNumber() {
  if (roundToNearestInt) currentHealth = WholeNumber(currentHealth);
}

void HealthController::Start() { currentHealth = maxHealth; }

void HealthController::TakeHealth(float amount, Entity* sender, Vec3 hitPosition) {
  onTakeHit.Raise(amount, sender, hitPosition);
  onIncomingDamage.Raise(amount, sender, hitPosition);
  if (currentHealth <= 0) return;
  const float left = currentHealth - amount;
  // With whole-number health the remainder that counts is the rounded one: a remainder of
  // half a point or less is a kill, not a live enemy at 0 that nothing can hit any more.
  const float judged = roundToNearestInt ? WholeNumber(left) : left;
  if (judged > 0) {
    currentHealth = left;
    onTakeHealth.Raise(amount, sender, hitPosition);
  } else {
    onTakeHealth.Raise(currentHealth, sender, hitPosition);  // the health that was left
    currentHealth = 0;
    onNoHealth.Raise(0, sender);
  }
  ApplyWholeNumber();  // on whatever the listeners left (a pooled enemy is refilled)
}

void HealthController::AddHealth(float amount, Entity* sender) {
  onAddHealth.Raise(amount, sender);
  if (currentHealth >= maxHealth) return;
  const float sum = currentHealth + amount;
  currentHealth = sum < maxHealth ? sum : maxHealth;
  ApplyWholeNumber();
}

void HealthController::ResetHealth() { currentHealth = maxHealth; }

void HealthController::UpdateHealth() {
  currentHealth = maxHealth;
  onUpdateHealth.Raise();
}

}  // namespace mf

using mf::HealthController;
MF_TYPE(HealthController, mf::Component) {
  t.Field("maxHealth", &HealthController::maxHealth).Required();
  t.Field("roundToNearestInt", &HealthController::roundToNearestInt);
  t.Check("maxHealth", "a number above 0", [](const HealthController& h) { return h.maxHealth > 0; });
  t.Property("currentHealth", [](const HealthController& h) { return h.currentHealth; });
  t.Property("HpPercent", [](const HealthController& h) { return h.HpPercent(); });
  t.Method("ResetHealth", &HealthController::ResetHealth);
  t.Method("UpdateHealth", &HealthController::UpdateHealth);
}
