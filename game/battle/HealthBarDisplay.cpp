/*
 * Mirrors a HealthController in a fill image by listening to its events. Hits and enabling queue a
 * refresh through RefreshCo, while showing and hiding switch the content entity directly.
 */
#include "game/battle/HealthBarDisplay.h"

#include "platform/core/Reflect.h"
#include "platform/core/World.h"

namespace mf {

void HealthBarDisplay::SetContent(bool visible) {
  if (content) content->SetActive(visible);
}

// TakeHealth raises onTakeHealth before onNoHealth, so a killing hit may show the bar but still
// ends with it hidden.
void HealthBarDisplay::Start() {
  if (hideOnStart) SetContent(false);
  Refresh();
  if (!health) return;
  health->onTakeHealth.Add(this, &HealthBarDisplay::UpdateBarDisplay);
  health->onNoHealth.Add(this, &HealthBarDisplay::HideBarDisplay);
  health->onTakeHealth.Add(this, &HealthBarDisplay::ShowHpBar);
}

// The health may have been refilled while the display was disabled, with no event to report it.
void HealthBarDisplay::OnEnable() { Refresh(); }

void HealthBarDisplay::OnDisable() { SetContent(false); }

// Removes the listeners, so that the health controller does not call a destroyed display.
void HealthBarDisplay::OnDestroy() {
  if (!health) return;
  health->onTakeHealth.Remove(this, &HealthBarDisplay::UpdateBarDisplay);
  health->onNoHealth.Remove(this, &HealthBarDisplay::HideBarDisplay);
  health->onTakeHealth.Remove(this, &HealthBarDisplay::ShowHpBar);
}

void HealthBarDisplay::InitHealth(HealthController& healthController) {
  health = &healthController;
  health->onTakeHealth.Add(this, &HealthBarDisplay::UpdateBarDisplay);
  health->onNoHealth.Add(this, &HealthBarDisplay::HideBarDisplay);
}

void HealthBarDisplay::UpdateBarDisplay(float, Entity*, Vec3) { Refresh(); }

void HealthBarDisplay::ShowHpBar(float, Entity*, Vec3) {
  if (content && !content->activeSelf()) content->SetActive(true);
}

void HealthBarDisplay::HideBarDisplay(float, Entity*) { SetContent(false); }

void HealthBarDisplay::DestroyDisplay() { world().Destroy(entity()); }

void HealthBarDisplay::Refresh() { StartRoutine("RefreshCo", RefreshCo()); }

Routine HealthBarDisplay::RefreshCo() {
  // On a killing hit onTakeHealth is raised before currentHealth becomes 0, and rounding follows
  // the events; reading at once would draw a value that is out of date.
  co_await WaitForEndOfFrame();
  // With multiplier 1, health 20 of 50 fills 0.4. HealthController's own check keeps the divisor
  // above 0.
  if (bar && health) bar->SetFillAmount(barProgressMultiplier * (health->currentHealth / health->maxHealth));
}

}  // namespace mf

using mf::HealthBarDisplay;
MF_TYPE(HealthBarDisplay, mf::Component) {
  t.Field("health", &HealthBarDisplay::health);
  t.Field("bar", &HealthBarDisplay::bar);
  t.Field("content", &HealthBarDisplay::content);
  t.Field("barProgressMultiplier", &HealthBarDisplay::barProgressMultiplier);
  t.Field("hideOnStart", &HealthBarDisplay::hideOnStart);
  t.Check("bar", "an entity with an Image", [](const HealthBarDisplay& h) { return bool(h.bar); });
  t.Method("DestroyDisplay", &HealthBarDisplay::DestroyDisplay);
}
