/*
 * Searches the world's roots depth first, testing an entity before its children and stopping at
 * the first match.
 */
#include "game/scene/SceneSearch.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"

namespace mf {

namespace {
Entity* Walk(Entity& e, std::string_view tag) {
  // An inactive entity ends its whole branch, since nothing below it can be active in the
  // hierarchy.
  if (!e.activeInHierarchy()) return nullptr;
  if (e.tag() == tag) return &e;
  for (Entity* child : e.children())
    if (Entity* found = Walk(*child, tag)) return found;
  return nullptr;
}
}  // namespace

Entity* FindWithTag(const World& world, std::string_view tag) {
  for (Entity* root : world.roots())
    if (Entity* found = Walk(*root, tag)) return found;
  return nullptr;
}

}  // namespace mf
