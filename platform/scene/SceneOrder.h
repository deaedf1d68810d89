// Scene order without walking the world: roots in the world's order, each entity before its
// children, siblings in order, components on one entity in their list order. Registries of
// live components (cameras, canvases) sort by it to answer "the first in scene order".
#pragma once

namespace mf {

class Component;
class Entity;

class SceneOrder {
 public:
  /// True when `a` comes before `b` in scene order (false for the same entity).
  [[nodiscard]] static bool Before(const Entity& a, const Entity& b);
  /// The same for components; components of one entity keep their list order.
  [[nodiscard]] static bool Before(const Component& a, const Component& b);
};

}  // namespace mf
