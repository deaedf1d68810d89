/*
 * Builds the matrix that places a unit shape in the world, and joins the current engine's renderer
 * registry on enable, if there is one.
 */
#include "platform/scene/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace mf {

Mat4 MeshRenderer::worldMatrix() const {
  // The rightmost factor acts first: with size 2 and center 1 on an axis, 0.5 becomes 0.5 * 2 + 1
  // = 2, then takes the entity's matrix.
  return glm::scale(glm::translate(transform().localToWorld(), center), size);
}

void MeshRenderer::OnEnable() {
  if (Engine* e = Engine::TryCurrent())
    if (auto* r = e->Find<RendererRegistry>()) r->Join(*this);
}

void MeshRenderer::OnDisable() {
  // Uses the slot's registry, not the current engine's, which may be different or gone by now.
  if (registrySlot_.registry) registrySlot_.registry->Leave(*this);
}

}  // namespace mf

using mf::MeshRenderer;

static const bool kMeshEnums = [] {
  mf::EnumNames<mf::MeshShape>::names = {{"Box", mf::MeshShape::Box},
                                         {"Sphere", mf::MeshShape::Sphere},
                                         {"Capsule", mf::MeshShape::Capsule},
                                         {"Cylinder", mf::MeshShape::Cylinder},
                                         {"Plane", mf::MeshShape::Plane}};
  return true;
}();

MF_TYPE(MeshRenderer, mf::Component) {
  t.Field("shape", &MeshRenderer::shape);
  t.Field("color", &MeshRenderer::color);
  t.Field("size", &MeshRenderer::size);
  t.Field("center", &MeshRenderer::center);
  t.Field("castShadow", &MeshRenderer::castShadow);
}
