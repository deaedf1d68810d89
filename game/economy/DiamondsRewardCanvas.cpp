/*
 * Pays out the diamonds waiting in the store and leads on to the upgrade panel. Start freezes the
 * game if there is a reward; a plain or doubled claim credits it, sets the stored reward to 0 and
 * opens BaseUpgradeCanvas, and closing that panel calls EndPause to let the game run. The freeze
 * therefore outlasts this panel's own content.
 */
#include "game/economy/DiamondsRewardCanvas.h"

#include "game/boosts/SpeedUpCanvas.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "game/economy/DiamondsCanvas.h"
#include "game/core/SaveManager.h"
#include "kit/VelmManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

void DiamondsRewardCanvas::Awake() { instance = this; }

void DiamondsRewardCanvas::OnDestroy() {
  // The next scene starts unfrozen even if this one went before its base-upgrade panel closed.
  freeze_.Release();
}

void DiamondsRewardCanvas::Start() {
  if (SaveManager::DiamondsToGive() <= 0) return;
  if (SpeedUpCanvas::instance) SpeedUpCanvas::instance->Disable();
  // Held through the claim until the base-upgrade panel it opens closes.
  freeze_ = Engine::Current().freeze().Freeze(TimeFreeze::kRewardPanel);
  OpenCanvas();
}

void DiamondsRewardCanvas::EndPause() { freeze_.Release(); }

void DiamondsRewardCanvas::OpenCanvas() {
  const int reward = SaveManager::DiamondsToGive();
  if (amountDisplay) amountDisplay->SetText(Numbers::IntText(reward));
  if (rVamountDisplay) rVamountDisplay->SetText(Numbers::IntText(Numbers::SaturatingAdd(reward, reward)));
  if (content) content->SetActive(true);
}

void DiamondsRewardCanvas::CloseCanvas() {
  if (content) content->SetActive(false);
}

void DiamondsRewardCanvas::Claim() {
  // The reward is read from the store here and zeroed right after, so a second press adds 0.
  if (DiamondsCanvas::instance) DiamondsCanvas::instance->AddDiamonds(SaveManager::DiamondsToGive());
  SaveManager::SetDiamondsToGive(0);
  CloseCanvas();
  OpenBaseUpgrades();
}

void DiamondsRewardCanvas::RVClaim() {
  // The video may end after this panel is gone, so the callback holds a Ref and tests it before
  // use.
  Ref<DiamondsRewardCanvas> self = this;
  auto done = [self](bool rewarded) {
    if (!rewarded || !self) return;  // closed early or no video: the plain claim stays
    self->DoubleClaim();
    if (VelmManager::instance) VelmManager::instance->AddCustomEvent(kRewardedClaimEvent, 1);
  };
  // Without the kit the callback runs with false, which leaves the reward unclaimed and the panel
  // open.
  if (VelmManager::instance) VelmManager::instance->ShowRewarded(this, done);
  else done(false);
}

void DiamondsRewardCanvas::DoubleClaim() {
  // Read before the store is zeroed; a reward of 10 pays 20, the same sum that OpenCanvas
  // displays.
  const int reward = SaveManager::DiamondsToGive();
  if (DiamondsCanvas::instance) DiamondsCanvas::instance->AddDiamonds(Numbers::SaturatingAdd(reward, reward));
  SaveManager::SetDiamondsToGive(0);
  OpenBaseUpgrades();
  CloseCanvas();
}

void DiamondsRewardCanvas::OpenBaseUpgrades() {
  if (!BaseUpgradeCanvas::instance) return;
  // OpenContent refuses in stage 1, so this separate call refreshes the rows even then.
  BaseUpgradeCanvas::instance->UpdateAllDisplay();
  BaseUpgradeCanvas::instance->OpenContent();
}

}  // namespace mf

using mf::DiamondsRewardCanvas;
MF_TYPE(DiamondsRewardCanvas, mf::Component) {
  t.Field("content", &DiamondsRewardCanvas::content);
  t.Field("amountDisplay", &DiamondsRewardCanvas::amountDisplay);
  t.Field("diamondsToGive", &DiamondsRewardCanvas::diamondsToGive).Required();
  t.Field("rVamountDisplay", &DiamondsRewardCanvas::rVamountDisplay);
  t.Method("OpenCanvas", &DiamondsRewardCanvas::OpenCanvas);
  t.Method("CloseCanvas", &DiamondsRewardCanvas::CloseCanvas);
  t.Method("Claim", &DiamondsRewardCanvas::Claim);
  t.Method("RVClaim", &DiamondsRewardCanvas::RVClaim);
}
