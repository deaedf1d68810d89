// A trigger contact that began or ended between two colliders. Each side carries the
// collider's ids as they were, so an end can be delivered after the collider is destroyed.
#pragma once

#include <cstdint>

#include "platform/physics/ColliderId.h"

namespace mf {

struct ContactEvent {
  enum class Kind : uint8_t { Begin, End };

  struct Side {
    ColliderId collider;
    uint64_t entity = 0;
    uint64_t body = 0;
    uint64_t user = 0;
  };

  Kind kind = Kind::Begin;
  Side a;  // the side with the smaller collider id
  Side b;
};

}  // namespace mf
