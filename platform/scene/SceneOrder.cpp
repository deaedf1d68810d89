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

size_t Depth(const Entity& e) {
  size_t d = 0;
  for (const Entity* p = e.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// Walks both up to the same depth, then up together to the first pair of siblings; no list
// is built, so sorting by scene order allocates nothing.
bool SceneOrder::Before(const Entity& a, const Entity& b) {
  if (&a == &b) return false;
  const Entity* x = &a;
  const Entity* y = &b;
  size_t dx = Depth(a), dy = Depth(b);
  for (; dx > dy; --dx)
    if ((x = x->parent()) == y) return false;  // b holds a
  for (; dy > dx; --dy)
    if ((y = y->parent()) == x) return true;  // a holds b: an ancestor comes first
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return SiblingIndex(*x) < SiblingIndex(*y);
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
