// The merge tutorial: an overlay and a hand that slides twice from one unit to an equal one,
// showing the drag that merges them. It runs after the first summon that leaves an equal pair
// and whenever the slots are full with a pair to merge; any merge ends it at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace mf {

class MergeTut : public Component {
 public:
  static inline Ref<MergeTut> instance;
  /// The hand counts as arrived this close to the second unit (screen pixels).
  static constexpr float kArrivedDistance = 10.0f;

  Ref<Entity> content;        // the overlay; hidden at level start
  Ref<Entity> handContent;    // the hand, an interface element placed at screen pixels
  Ref<Entity> targetA;        // where the hand starts; set by the pair search
  Ref<Entity> targetB;        // where it slides to
  float handMoveSpeed = 600;  // screen pixels per second of scaled time
  float pauseDelay = 0.5f;    // seconds of real time the hand rests on targetB
  float startDelay = 0.5f;    // seconds of real time before the overlay shows

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Starts the run over from its first step; with no equal pair to show, hides everything.
  void ShowTut();
  /// Ends the run at once and hides it; the stored flag stays.
  void StopTut();

 private:
  void OnSummon();
  /// Takes the slots' pair as targets; false (targets kept) without one.
  bool GetTwoMergables();
  /// Both targets exist, searched once more if one is gone.
  bool HaveTargets();
  Routine MergeTutCo();
  void Hide();
};

}  // namespace mf
