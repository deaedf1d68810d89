// The diamond counter and the only way the game adds or takes diamonds during play.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace mf {

class DiamondsCanvas : public Component {
 public:
  static inline Ref<DiamondsCanvas> instance;

  Ref<Text> textDisplay;    // the counter, full decimal text
  Ref<Entity> diamondIcon;  // flying diamonds travel to its position

  void Awake() override;
  void Start() override;

  /// Adds `amount` diamonds (saturating) and refreshes. No event.
  void AddDiamonds(int amount);
  /// Takes `amount` diamonds when the balance stays 0 or more; otherwise nothing happens.
  void TakeDiamonds(int amount);
  void UpdateDisplay();
};

}  // namespace mf
