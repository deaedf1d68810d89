// The gold counter and the only way the game adds or takes gold during play. Every gold
// gain also feeds the stage progress, which listens to onGoldAdded.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace mf {

using GoldHandler = Event<>;

class GoldCanvas : public Component {
 public:
  static inline Ref<GoldCanvas> instance;
  /// Every gold gain with its amount, right after the counter refreshed and before
  /// onGoldChange. Class-wide, so the stage bar can subscribe when created, whichever of
  /// the two wakes first.
  static inline Event<int> onGoldAdded;

  Ref<Entity> coinPopupParent;  // kill reward pop-ups are placed under it
  Ref<Text> textDisplay;        // the counter, short number text
  GoldHandler onGoldChange;     // after every successful change of the balance

  void Awake() override;
  void Start() override;

  /// Adds `amount` gold (saturating), refreshes, raises onGoldAdded with the same amount,
  /// then onGoldChange.
  void AddGold(int amount);
  /// Takes `amount` gold unless the balance would go negative (then nothing at all happens).
  void TakeGold(int amount);
  void UpdateDisplay();
};

}  // namespace mf
