/*
 * Finds the kit root for a manager by comparing entity addresses, so a root on another entity
 * gives null.
 */
#include "kit/BaseManager.h"

#include "kit/VelmManager.h"
#include "platform/core/Reflect.h"

namespace mf {

VelmManager* BaseManager::KitRoot() const {
  VelmManager* root = VelmManager::instance.get();
  return root && &root->entity() == &entity() ? root : nullptr;
}

}  // namespace mf

using mf::BaseManager;
MF_TYPE(BaseManager, mf::Component) {
  t.Property("isQuitting", [](const BaseManager& m) { return m.isQuitting; });
}
