/*
 * Registers the capsule's two dimensions for reflection, beside the base collider's fields.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Reflect.h"

namespace mf {

MF_TYPE(CapsuleCollider, mf::Collider) {
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
}

}  // namespace mf
