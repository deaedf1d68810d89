// What the upgrade panels need of the level's slots. The slot manager offers it; the panels
// reach it through `instance` without knowing the slot types.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class UnitSlots : public Component {
 public:
  /// The slot manager of the current scene, set when it is created.
  static inline Ref<UnitSlots> instance;

  /// True when some slot has no occupant (locked slots count: a summon opens the one it gets).
  [[nodiscard]] virtual bool HasEmptySpot() const = 0;
  /// True when no slot has an occupant.
  [[nodiscard]] virtual bool NoPlayers() const = 0;
  /// True when two units of one kind stand on slots.
  [[nodiscard]] virtual bool HasMergePair() const = 0;
  /// A copy of `unit` on the first empty slot, opened if it was locked; null when every slot
  /// has an occupant.
  virtual Entity* SummonOnEmptySpot(const Entity& unit) = 0;
  /// Raises every unit on a slot to at least the kind a summon would now create.
  virtual void UpgradeAllToLowestBase() = 0;
};

}  // namespace mf
