// The rewarded pop-up offers: on a timed schedule one offer at a time pops up (a gold
// multiplier or a burst of diamonds, drawn by weight), stays up for a while with a radial
// timer draining at its end, and goes away. A watched video runs the offer's boost with a
// countdown panel; the rewarded speed boost uses the same machinery but is never drawn.
// A boost that is cut short (by another boost, by deactivation or by a scene load) first
// undoes what it changed, so no multiplier, speed or diamond is left behind.
#pragma once

#include <vector>

#include "game/boosts/RVPopupSetting.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mf {

class RVPopupCanvas : public Component {
 public:
  static inline Ref<RVPopupCanvas> instance;

  Ref<Entity> durationContent;       // the running boost's panel; hidden at the start
  Ref<Entity> goldDurationContent;   // its part for the gold boost
  Ref<Entity> speedDurationContent;  // its part for the speed boost
  Ref<Image> durationFill;           // share of the running boost's time left
  Ref<Text> durationText;            // whole seconds of the running boost left
  Ref<RVPopupSetting> speedUpSettings;
  Ref<RVPopupSetting> goldSettings;
  Ref<RVPopupSetting> diamondSettings;
  Ref<Entity> diamondIconTemplate;   // one flying diamond, with a FlyDiamond
  Ref<Entity> diamondSpawnPoint;     // where the flying diamonds start
  float diamondSpawnDelay = 0.1f;    // real seconds between two flying diamonds
  std::vector<Ref<RVPopupSetting>> randSettings;  // the draw list, built when created

  void Awake() override;
  void Start() override;
  void OnDisable() override;

  // Bound to the offers' video buttons: a watched video runs the boost.
  void GoldRv();
  void DiamondRv();
  void SpeedUpRv();

  /// Whether the rewarded speed boost runs (it owns the speed-up until it ends).
  [[nodiscard]] bool SpeedBoostRunning() const { return running_ == Boost::kSpeed; }
  [[nodiscard]] int DiamondsToGive() const { return diamondsToGive; }
  [[nodiscard]] bool Disabled() const { return disabled; }

 private:
  enum class Boost { kNone, kGold, kSpeed, kDiamond };

  void Offer(Boost boost);
  void Watched(Boost boost);
  void DoGold();
  void DoDiamond();
  void DoSpeedUp();
  void CloseAllContents();
  void SetSpeedUpSettings();
  void SetGoldSettings();
  void SetDiamondsSettings();
  /// Starts the schedule, unless the draw list is empty.
  void StartSchedule();
  /// Undoes what the running boost changed; the caller stops the routines.
  void Interrupt();
  void EndGold();
  void EndSpeed();
  /// Credits what the burst has not sent and what is still flying.
  void CreditDiamonds();
  void ShowRemaining(float remaining, float duration);

  Routine PopupBehaviour();
  Routine PopUp(Ref<RVPopupSetting> s);
  Routine GoldCo();
  Routine DoDiamondCo();
  Routine SpeedUpCo();

  int diamondsToGive = 0;  // the diamond offer's diamonds in this level
  bool disabled = false;   // true while the diamond burst runs
  Boost running_ = Boost::kNone;
  int diamondsSent_ = 0;               // of the burst under way
  std::vector<Ref<Entity>> flights_;   // diamonds the last burst sent
  bool reportedEmpty_ = false;
};

}  // namespace mf
