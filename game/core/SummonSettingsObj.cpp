/*
 * Picks the template a summon creates from the sum of two stored levels, and checks at load that
 * each template carries the unit component.
 */
#include "game/core/SummonSettingsObj.h"

#include "game/core/SaveManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

const Entity* SummonSettingsObj::Current() const {
  if (unitToSummon.empty()) return nullptr;
  // A fresh store gives 1 + 0 - 1 = 0, the first template; levels 3 and 2 give index 4. Sums past
  // the end stay on the last template.
  const int k =
      Numbers::SaturatingSub(Numbers::SaturatingAdd(SaveManager::BaseUpgradeLevel(), SaveManager::BaseUnitLevel()), 1);
  return unitToSummon[Numbers::ClampIndex(k, unitToSummon.size())].get();
}

}  // namespace mf

using mf::SummonSettingsObj;
MF_TYPE(SummonSettingsObj, mf::ConfigAsset) {
  t.Field("unitToSummon", &SummonSettingsObj::unitToSummon).NonEmpty();
  t.Check("unitToSummon", "unit templates, each with a PlayerController", [](const SummonSettingsObj& s) {
    // Named, not included: a config asset knows only the shared types.
    const mf::TypeInfo* unit = mf::TypeRegistry::Get().Find("PlayerController");
    // If the type is not registered, the first entry already fails the check.
    for (const auto& u : s.unitToSummon)
      if (!u || !unit || !u->GetComponentOfType(*unit)) return false;
    return true;
  });
}
