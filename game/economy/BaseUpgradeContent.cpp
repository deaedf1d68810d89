/*
 * Connects one row to the panel and checks the row's settings. Buying and refreshing are passed on
 * to the live BaseUpgradeCanvas with the row itself as argument, so the logic stays in one place
 * and an extra row needs no method on the panel. The registration guards the key under which the
 * level is stored and the format name that the panel compares.
 */
#include "game/economy/BaseUpgradeContent.h"

#include <algorithm>
#include <cctype>

#include "game/core/SaveManager.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "platform/core/Reflect.h"

namespace mf {

// Without a live panel the call does nothing.
void BaseUpgradeContent::Upgrade() {
  if (BaseUpgradeCanvas* panel = BaseUpgradeCanvas::instance.get()) panel->Purchase(*this);
}

void BaseUpgradeContent::UpdateDisplay() {
  if (BaseUpgradeCanvas* panel = BaseUpgradeCanvas::instance.get()) panel->Refresh(*this);
}

}  // namespace mf

using mf::BaseUpgradeContent;
MF_TYPE(BaseUpgradeContent, mf::Component) {
  t.Field("levelContent", &BaseUpgradeContent::levelContent);
  t.Field("levelValueContent", &BaseUpgradeContent::levelValueContent);
  t.Field("costDisabledContent", &BaseUpgradeContent::costDisabledContent);
  t.Field("costEnabledContent", &BaseUpgradeContent::costEnabledContent);
  t.Field("levelText", &BaseUpgradeContent::levelText);
  t.Field("costText", &BaseUpgradeContent::costText);
  t.Field("currentValue", &BaseUpgradeContent::currentValue);
  t.Field("nextValue", &BaseUpgradeContent::nextValue);
  t.Field("lockedContent", &BaseUpgradeContent::lockedContent);
  t.Field("unlockedContent", &BaseUpgradeContent::unlockedContent);
  t.Field("lockedText", &BaseUpgradeContent::lockedText);
  t.Field("levelToUnlock", &BaseUpgradeContent::levelToUnlock);
  t.Field("arrowContent", &BaseUpgradeContent::arrowContent);
  t.Field("maxedContent", &BaseUpgradeContent::maxedContent);
  t.Field("levelKey", &BaseUpgradeContent::levelKey);
  t.Field("costList", &BaseUpgradeContent::costList);
  t.Field("valueList", &BaseUpgradeContent::valueList);
  t.Field("weightList", &BaseUpgradeContent::weightList);
  t.Field("valueFormat", &BaseUpgradeContent::valueFormat);
  t.Field("upgradesBoard", &BaseUpgradeContent::upgradesBoard);
  // A misspelt key would start every player's level anew at 0; a key of another stored value
  // would sell that value.
  t.Rule("levelKey", [](const BaseUpgradeContent& r) -> std::string {
    // The empty test is separate because all_of is true for an empty string. Taking each character
    // as unsigned char matters too, since std::isalnum is undefined for negative values other than
    // EOF.
    const bool plain = !r.levelKey.empty() && std::all_of(r.levelKey.begin(), r.levelKey.end(), [](unsigned char ch) {
      return std::isalnum(ch) != 0;
    });
    if (!plain) return "a store key of letters and digits";
    // A key the store doesn't know passes, which lets a new row bring its own; refused are known
    // keys that belong to something else.
    if (mf::SaveManager::IsKey(r.levelKey) && !mf::SaveManager::IsBaseUpgradeKey(r.levelKey))
      return "a key of a permanent upgrade's level, not " + r.levelKey + " (another stored value of the game)";
    return "";
  });
  // ValueText compares these names exactly and would show a misspelt one as plain text, without
  // the x or the percent sign.
  t.Check("valueFormat", "\"Multiplier\", \"Percent\" or \"Text\"", [](const BaseUpgradeContent& r) {
    return r.valueFormat == "Multiplier" || r.valueFormat == "Percent" || r.valueFormat == "Text";
  });
  t.Method("Upgrade", &BaseUpgradeContent::Upgrade);
  t.Method("UpdateDisplay", &BaseUpgradeContent::UpdateDisplay);
}
