// On every unit: the outline while it is carried or touches an equal unit, and the merge of
// a carried unit into the equal unit it is dropped on (both become one unit of the next kind
// on the partner's slot).
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/scene/Outline.h"

namespace mf {

class MergeController : public Component {
 public:
  /// The largest distance between the carried unit and its partner for a merge, world units.
  static constexpr float kMergeRange = 3.0f;
  /// Ends the merge tutorial; plugged in by a scene's merge tutorial. Unset: none exists.
  static inline void (*stopMergeTutorial)() = nullptr;
  /// What a merge looked like, for feedback that is only drawn: where the two units stood,
  /// their kind and the new unit.
  struct Merged {
    Vec3 carriedAt;
    Vec3 partnerAt;
    int kind = 0;
    const Entity* next = nullptr;
  };
  /// Heard at every merge, after the new unit is made and before the two are destroyed.
  static inline std::function<void(const Merged&)> onMerged;

  Ref<Entity> mergeFx;        // effect from the pool at every merge
  Ref<Entity> mergeUnlockFx;  // effect at the end of the first-merge showcase
  Vec3 mergeFxOffset{0.0f};   // from the unit's position, for both effects
  Ref<Outline> outline;       // its own, found when created

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void OnPickup();  // outline on in the carried colour
  void OnDrop();    // outline off
  /// On the carried unit at release: true when it and the equal unit on the nearest open
  /// slot, within the merge range, are gone and the next kind stands on that slot.
  bool TryMerge();

  [[nodiscard]] bool pickedUp() const { return pickedUp_; }

 private:
  void SetOutline(bool on, const Color* colour = nullptr);

  float mergeRange_ = kMergeRange;
  bool pickedUp_ = false;
};

}  // namespace mf
