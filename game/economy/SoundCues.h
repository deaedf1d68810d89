// The sounds of the level's own moments that no single entity plays: a summon and every gold
// gain. It listens to the upgrade panel and the gold counter, so neither knows of it; gold
// sounds closer together than `coinGap` are merged into one, as a burst of kills would stack.
#pragma once

#include "game/economy/UpgradeCanvas.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/AudioSource.h"

namespace mf {

class SoundCues : public Component {
 public:
  Ref<AudioSource> summonSound;  // may be absent
  Ref<AudioSource> coinSound;    // may be absent
  float coinGap = 0.08f;         // seconds of real time between two gold sounds

  void Start() override;
  void OnDestroy() override;

  void OnSummon();
  void OnGoldAdded(int amount);

 private:
  double lastCoin_ = -1;  // real time of the last gold sound; none yet below zero
  bool listening_ = false;
  Ref<UpgradeCanvas> panel_;  // the panel whose summons it hears
};

}  // namespace mf
