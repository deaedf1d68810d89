// The identity of a unit: its kind id (two units are equal exactly when their ids are) and
// the template two units of its kind merge into.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class PlayerController : public Component {
 public:
  int id = 0;               // unit kind id; what the store keeps for a slot
  Ref<Entity> mergeResult;  // unit template of the next kind; none for the last kind

  /// Called on the new unit of every merge: the first unit of its kind is shown off by the
  /// merge camera, once for the lifetime of the store.
  void CheckForUnlockCamMovement();
};

}  // namespace mf
