#include "platform/scene/SceneOrder.h"

#include <algorithm>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace mf {

namespace {

// Position of `e` among its siblings (or among the world's roots).
size_t SiblingIndex(const Entity& e) {
  const std::vector<Entity*>& list = e.parent() ? e.parent()->children() : e.world().roots();
  return size_t(std::find(list.begin(), list.end(), &e) - list.begin());
}

// Ancestors from the root down to `e`; short, so a small vector is enough.
std::vector<const Entity*> Chain(const Entity& e) {
  std::vector<const Entity*> chain;
  for (const Entity* p = &e; p; p = p->parent()) chain.push_back(p);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

bool SceneOrder::Before(const Entity& a, const Entity& b) {
  if (&a == &b) return false;
  const auto ca = Chain(a), cb = Chain(b);
  const size_t n = std::min(ca.size(), cb.size());
  for (size_t i = 0; i < n; ++i)
    if (ca[i] != cb[i]) return SiblingIndex(*ca[i]) < SiblingIndex(*cb[i]);
  return ca.size() < cb.size();  // an ancestor comes before its descendants
}

bool SceneOrder::Before(const Component& a, const Component& b) {
  if (&a.entity() != &b.entity()) return Before(a.entity(), b.entity());
  for (const auto& c : a.entity().components()) {
    if (c.get() == &a) return &a != &b;
    if (c.get() == &b) return false;
  }
  return false;
}

}  // namespace mf
