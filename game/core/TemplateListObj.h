// Every unit template of the game, each carrying a PlayerController; saved units are rebuilt
// from it by kind id.
#pragma once

#include <vector>

#include "platform/core/ConfigAsset.h"
#include "platform/core/Ref.h"

namespace mf {

class Entity;

class TemplateListObj : public ConfigAsset {
 public:
  std::vector<Ref<Entity>> objs;  // unit templates
};

}  // namespace mf
