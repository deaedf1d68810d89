#include "game/core/SummonSettingsObj.h"

#include "game/core/SaveManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflect.h"
#include "platform/numbers/Numbers.h"

namespace mf {

const Entity* SummonSettingsObj::Current() const {
  if (unitToSummon.empty()) return nullptr;
  const int k = Numbers::SaturatingAdd(SaveManager::BaseUpgradeLevel(), SaveManager::BaseUnitLevel()) - 1;
  return unitToSummon[Numbers::ClampIndex(k, unitToSummon.size())].get();
}

}  // namespace mf

using mf::SummonSettingsObj;
MF_TYPE(SummonSettingsObj, mf::ConfigAsset) {
  t.Field("unitToSummon", &SummonSettingsObj::unitToSummon).NonEmpty();
}
