// The event types of health: hits and damage, healing, death and refills. `sender` is the
// entity that caused it (a projectile), transient.
#pragma once

#include "platform/core/Entity.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace mf {

using OnTakeHealth = Event<float, Entity*, Vec3>;  // amount, sender, hit position (world)
using OnAddHealth = Event<float, Entity*>;         // amount, sender
using OnNoHealth = Event<float, Entity*>;          // amount, sender
using OnUpdateHealth = Event<>;

}  // namespace mf
