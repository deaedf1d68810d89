/*
 * Keeps the gold counter in step with the saved balance. A change is stored first, then the text
 * is redrawn from the store, and only then are listeners told, so they find balance and counter
 * already agreeing.
 */
#include "game/economy/GoldCanvas.h"

#include "game/core/QuickMaths.h"
#include "game/core/SaveManager.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

void GoldCanvas::Awake() { instance = this; }
void GoldCanvas::Start() { UpdateDisplay(); }

void GoldCanvas::UpdateDisplay() {
  if (textDisplay) textDisplay->SetText(QuickMaths::GetRoundedText(SaveManager::Gold()));
}

void GoldCanvas::AddGold(int amount) {
  SaveManager::SetGold(Numbers::SaturatingAdd(SaveManager::Gold(), amount));
  UpdateDisplay();
  onGoldAdded.Raise(amount);
  onGoldChange.Raise();
}

// Spending the exact balance is allowed: 50 from 50 leaves 0, while 51 gives -1 and returns before
// anything is stored or raised.
void GoldCanvas::TakeGold(int amount) {
  const int left = Numbers::SaturatingSub(SaveManager::Gold(), amount);
  if (left < 0) return;
  SaveManager::SetGold(left);
  UpdateDisplay();
  onGoldChange.Raise();
}

namespace {
// The development command adds through the level's live gold panel.
const bool kCommandRoute =
    (SaveManager::addGoldThroughPanel = &SaveManager::AddThroughPanel<GoldCanvas, &GoldCanvas::AddGold>, true);
}  // namespace

}  // namespace mf

using mf::GoldCanvas;
MF_TYPE(GoldCanvas, mf::Component) {
  t.Field("coinPopupParent", &GoldCanvas::coinPopupParent);
  t.Field("textDisplay", &GoldCanvas::textDisplay);
  t.Method("UpdateDisplay", &GoldCanvas::UpdateDisplay);
}
