/*
 * Registers the box's edge lengths for reflection, beside the base collider's fields.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflect.h"

namespace mf {

MF_TYPE(BoxCollider, mf::Collider) { t.Field("size", &BoxCollider::size); }

}  // namespace mf
