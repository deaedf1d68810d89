// The level reward panel: when a level starts with a pending reward (won on the previous
// level's scene), it freezes the game (a hold on the engine's freeze) and offers the diamonds
// plain or doubled for a rewarded video. Either claim opens the base-upgrade panel, whose
// closing lets the hold go.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TimeFreeze.h"
#include "platform/ui/Text.h"

namespace mf {

class DiamondsRewardCanvas : public Component {
 public:
  static inline Ref<DiamondsRewardCanvas> instance;
  static constexpr int kRewardedClaimEvent = 6;  // analytics custom event of a doubled claim

  Ref<Entity> content;         // the panel's root, inactive until opened
  Ref<Text> amountDisplay;     // the plain reward
  int diamondsToGive = 0;      // earned by winning this scene; stored at level advance
  Ref<Text> rVamountDisplay;   // the doubled reward

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OpenCanvas();
  void CloseCanvas();
  /// Adds the stored reward, clears it, closes, and opens the base-upgrade panel.
  void Claim();
  /// Asks for a rewarded video; watched to the end, the doubled reward is claimed.
  void RVClaim();
  /// Ends the level reward's pause (the base-upgrade panel it leads to closed).
  void EndPause();

 private:
  void DoubleClaim();
  /// Refreshes every row of the base-upgrade panel and opens it.
  void OpenBaseUpgrades();

  TimeFreeze::Handle freeze_;  // from the opening until the base-upgrade panel closes
};

}  // namespace mf
