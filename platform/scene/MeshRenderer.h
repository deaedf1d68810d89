// A solid shape the front end draws at the entity: a stand-in for modelled meshes.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/scene/RendererRegistry.h"

namespace mf {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  Color color{1, 1, 1, 1};
  Vec3 size{1, 1, 1};     // world units before the entity's scale (a sphere's diameter in x)
  Vec3 center{0, 0, 0};   // offset from the entity, local units
  bool castShadow = true;

  /// Unit shape to world: the entity's matrix times the offset and size.
  [[nodiscard]] Mat4 worldMatrix() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RendererRegistry;
  RegistrySlot registrySlot_;
};

}  // namespace mf
