// Moves units with the pointer: a press on a unit lifts it off its slot, the carried unit
// follows the pointer over the ground, and the release merges it with an equal unit or sets
// it down on the nearest empty open slot.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/physics/LayerMask.h"

namespace mf {

using PickupHandler = Event<Entity&>;

class PickupController : public Component {
 public:
  static inline Ref<PickupController> instance;

  Ref<Entity> currentPickedUpUnit;    // the unit being carried; none while idle
  uint32_t layerToCheck = kAllLayers;  // what the drag ray may hit (the ground)
  float pickupHeight = 1.0f;           // world units above the ground point under the pointer
  bool disabled = false;               // pointer input ignored entirely
  Color pickupColor{1, 1, 1, 1};       // outline of a carried unit
  Color canMergeColor{0, 1, 0, 1};     // outline of a unit touching an equal one
  PickupHandler onPickedUp;
  PickupHandler onDrop;

  void Awake() override;
  void Update() override;

  void DisablePickup() { disabled = true; }
  void EnablePickup() { disabled = false; }

 private:
  void Lift();
  void Drag();
  void Release();
  /// False when every slot is taken: the unit stays carried.
  bool DropToClosestSpot();
};

}  // namespace mf
