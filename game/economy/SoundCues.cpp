/*
 * Plays a sound for each summon and for gold gains, driven by events from the upgrade panel and
 * the gold counter. Start subscribes and OnDestroy undoes it, using the panel remembered at the
 * start.
 */
#include "game/economy/SoundCues.h"

#include "game/economy/GoldCanvas.h"
#include "game/economy/UpgradeCanvas.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace mf {

// On the first frame: every panel it hears has set its instance when created.
void SoundCues::Start() {
  panel_ = UpgradeCanvas::instance;
  if (UpgradeCanvas* panel = panel_.get()) panel->onSummon.Add(this, &SoundCues::OnSummon);
  GoldCanvas::onGoldAdded.Add(this, &SoundCues::OnGoldAdded);
  listening_ = true;
}

// The gold event is class-wide and outlives this component, so its handler must be removed here.
void SoundCues::OnDestroy() {
  if (!listening_) return;
  if (UpgradeCanvas* panel = panel_.get()) panel->onSummon.Remove(this, &SoundCues::OnSummon);
  GoldCanvas::onGoldAdded.Remove(this, &SoundCues::OnGoldAdded);
}

void SoundCues::OnSummon() {
  if (summonSound) summonSound->Play();
}

void SoundCues::OnGoldAdded(int amount) {
  if (amount <= 0 || !coinSound) return;
  const double now = Engine::Current().time().realtimeSinceStartup;
  // A skipped sound leaves lastCoin_ alone: with a 0.08 gap, gains at 1.00, 1.05 and 1.09 play the
  // first and third.
  if (lastCoin_ >= 0 && now - lastCoin_ < coinGap) return;
  lastCoin_ = now;
  coinSound->Play();
}

}  // namespace mf

using mf::SoundCues;
MF_TYPE(SoundCues, mf::Component) {
  t.Field("summonSound", &SoundCues::summonSound);
  t.Field("coinSound", &SoundCues::coinSound);
  t.Field("coinGap", &SoundCues::coinGap);
  t.Method("OnSummon", &SoundCues::OnSummon);
  t.Check("coinGap", "seconds, 0 to 3600", [](const SoundCues& c) { return mf::DataLimits::Seconds(c.coinGap); });
}
