/*
 * Keeps the on-screen diamond count in step with the stored balance by writing the store first and
 * then redrawing from it. The balance itself lives in SaveManager, and no copy is held here.
 */
#include "game/economy/DiamondsCanvas.h"

#include "game/core/SaveManager.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

void DiamondsCanvas::Awake() { instance = this; }
void DiamondsCanvas::Start() { UpdateDisplay(); }

void DiamondsCanvas::UpdateDisplay() {
  if (textDisplay) textDisplay->SetText(Numbers::IntText(SaveManager::CurrentDiamonds()));
}

void DiamondsCanvas::AddDiamonds(int amount) {
  SaveManager::SetCurrentDiamonds(Numbers::SaturatingAdd(SaveManager::CurrentDiamonds(), amount));
  UpdateDisplay();
}

void DiamondsCanvas::TakeDiamonds(int amount) {
  // A balance of 5 less 8 gives -3 and is refused without notice, so a caller that grants
  // something in return must test the balance first, as BaseUpgradeCanvas::Purchase does.
  const int left = Numbers::SaturatingSub(SaveManager::CurrentDiamonds(), amount);
  if (left < 0) return;
  SaveManager::SetCurrentDiamonds(left);
  UpdateDisplay();
}

namespace {
// The development command adds through the level's live diamond panel.
const bool kCommandRoute =
    (SaveManager::addDiamondsThroughPanel = &SaveManager::AddThroughPanel<DiamondsCanvas, &DiamondsCanvas::AddDiamonds>, true);
}  // namespace

}  // namespace mf

using mf::DiamondsCanvas;
MF_TYPE(DiamondsCanvas, mf::Component) {
  t.Field("textDisplay", &DiamondsCanvas::textDisplay);
  t.Field("diamondIcon", &DiamondsCanvas::diamondIcon);
  t.Method("UpdateDisplay", &DiamondsCanvas::UpdateDisplay);
}
