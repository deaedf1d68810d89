// The unit templates a summon may create, indexed by the gold base level plus the permanent
// base-unit level.
#pragma once

#include <vector>

#include "platform/core/ConfigAsset.h"
#include "platform/core/Ref.h"

namespace mf {

class Entity;

class SummonSettingsObj : public ConfigAsset {
 public:
  std::vector<Ref<Entity>> unitToSummon;  // unit templates, rising kind ids; never empty

  /// The template at Clamp(BaseUpgradeLevel + BaseUnitLevel - 1): what a summon creates now.
  [[nodiscard]] const Entity* Current() const;
};

}  // namespace mf
