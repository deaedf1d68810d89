// One slot a unit can stand on. A slot is open while its pad (`content`) is active in the
// hierarchy; only open slots take part in the closest-slot searches.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace mf {

class PlayerSpot : public Component {
 public:
  Ref<Entity> spotPoint;  // where a unit on this slot stands
  Ref<Entity> occupant;   // the unit standing here, or none
  Ref<Entity> content;    // the visible pad
  bool unlocked = false;  // designer's initial value; true once a summon opened the slot

  /// A locked slot hides its pad.
  void Awake() override;

  /// Opens the slot: unlocked, pad shown.
  void Activate();

  [[nodiscard]] bool IsOpen() const { return content && content->activeInHierarchy(); }
  /// World position of the spot point (the slot's own position without one).
  [[nodiscard]] Vec3 SpotPosition() const;
};

}  // namespace mf
