/*
 * Registers the sphere collider for reflection, with its radius field.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Reflect.h"

namespace mf {

MF_TYPE(SphereCollider, mf::Collider) { t.Field("radius", &SphereCollider::radius); }

}  // namespace mf
