// The health of an enemy: a current and a maximum value and the events that tell listeners
// of hits, damage, healing, death and refills, always in the same order.
#pragma once

#include "game/battle/HealthEvents.h"
#include "platform/core/Component.h"

namespace mf {

class HealthController : public Component {
 public:
  float maxHealth = 1.0f;
  float currentHealth = 0.0f;     // 0 .. maxHealth in normal play
  OnTakeHealth onTakeHealth;      // health was lost (the amount actually lost)
  OnTakeHealth onIncomingDamage;  // a hit arrived, before any test
  OnTakeHealth onTakeHit;         // a hit arrived, raised first of all
  OnAddHealth onAddHealth;        // healing was asked for
  OnNoHealth onNoHealth;          // health reached 0
  OnUpdateHealth onUpdateHealth;  // health was refilled
  bool roundToNearestInt = true;  // whole-number health after every change

  void Start() override;

  /// Damage of `amount` from `sender` at `hitPosition` (world).
  void TakeHealth(float amount, Entity* sender, Vec3 hitPosition);
  /// Healing of `amount`, up to maxHealth.
  void AddHealth(float amount, Entity* sender);
  /// Refills without an event.
  void ResetHealth();
  /// Refills, then raises onUpdateHealth.
  void UpdateHealth();
  /// currentHealth / maxHealth, unguarded.
  [[nodiscard]] float HpPercent() const { return currentHealth / maxHealth; }

  /// The whole-number rule: nearest integer (halves to even) as a 32-bit int, back as a float.
  [[nodiscard]] static float WholeNumber(float health);

 private:
  void ApplyWholeNumber();
};

}  // namespace mf
