// One pool of the entity pool: the entities made from one template name that wait for reuse.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"

namespace mf {

class PooledObjectInfo {
 public:
  std::string lookupString;               // the template's name: the pool's key
  std::vector<Ref<Entity>> inactiveObjects;  // returned entities, the earliest returned first
};

}  // namespace mf
