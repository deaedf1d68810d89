/*
 * Draws a weighted offer, waits its cooldown, shows it until its timer drains, and repeats. A
 * watched video enters through Offer and Watched, which start one of three boosts. Each boost
 * first undoes the running one and stops the routines, the schedule included, then starts the
 * schedule again when it ends. The field running_ tells Interrupt what to undo, so it must match
 * the boost whose routine is alive. Diamonds also outlive their routine: flights_ keeps the
 * launched ones so that deactivation can still credit them.
 */
#include "game/boosts/RVPopupCanvas.h"

#include <string>

#include "game/core/RequiredHook.h"
#include "game/boosts/BoostServices.h"
#include "game/boosts/SpeedUpCanvas.h"
#include "game/core/SaveManager.h"
#include "kit/VelmManager.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/log/Log.h"
#include "platform/numbers/Numbers.h"
#include "platform/numbers/Random.h"

namespace mf {
namespace {

// Analytics custom event keys of a watched offer.
constexpr int kSpeedEvent = 0;
constexpr int kGoldEvent = 1;
constexpr int kDiamondEvent = 2;
// Each offered diamond flies alone, arrives within 25 pixels at 1000 pixels a second.
constexpr DiamondFlight kOfferDiamond{1, 25, 1000};

// The Show and Write helpers skip an absent widget, so the panel's optional parts may be left
// unset.
void Show(const Ref<Entity>& e, bool on) {
  if (e) e->SetActive(on);
}
void Show(const Ref<Image>& i, bool on) {
  if (i) i->entity().SetActive(on);
}
void Write(const Ref<Text>& t, std::string s) {
  if (t) t->SetText(std::move(s));
}
void Hide(const RVPopupSetting& s) {
  Show(s.fill, false);
  Show(s.content, false);
}
// A duration of 7.5 reads "+7.5s".
std::string DurationText(const RVPopupSetting& s) { return "+" + Numbers::ShortestFloatText(s.effectDuration) + "s"; }

// Scaled seconds of this frame in real seconds, or 0 while the game clock stands: a
// boost's countdown holds while the game is frozen.
float RealFrameOfGameTime() {
  const Time& time = Engine::Current().time();
  // Also keeps the division below from dividing by zero. A frame of 0.04 scaled seconds at time
  // scale 2 counts as 0.02 real seconds.
  if (time.timeScale == 0 || time.deltaTime == 0) return 0;
  return time.deltaTime / time.timeScale;
}

}  // namespace

// Repeats each offer popupChance times, so a uniform draw becomes a weighted one: gold at 3 and
// diamonds at 1 make four entries, and gold comes up three times in four.
void RVPopupCanvas::Awake() {
  instance = this;
  randSettings.clear();
  if (goldSettings)
    for (int i = 0; i < goldSettings->popupChance; ++i) randSettings.push_back(goldSettings);
  // The level is read only here; below level 2 the diamond offer stays out of the draw.
  if (diamondSettings && SaveManager::CurrentLevel() >= 2)
    for (int i = 0; i < diamondSettings->popupChance; ++i) randSettings.push_back(diamondSettings);
}

// The offers are hidden and their texts written before the schedule can pop one up. The three
// setters dereference their offers without a test and rely on the checks registered at the end.
void RVPopupCanvas::Start() {
  SetSpeedUpSettings();
  SetGoldSettings();
  SetDiamondsSettings();
  StartSchedule();
}

void RVPopupCanvas::OnDisable() {
  // Leaving the hierarchy stops every routine: undo the boost they ran.
  if (entity().activeInHierarchy()) return;
  // Has to come before the credit below: it needs running_ to know which boost to undo, and it
  // clears it.
  Interrupt();
  // Catches the diamonds of a burst that had already finished sending, which Interrupt no longer
  // sees. After an interrupted burst it finds nothing left to credit.
  CreditDiamonds();
}

void RVPopupCanvas::SetSpeedUpSettings() {
  RVPopupSetting& s = *speedUpSettings;
  Hide(s);
  Write(s.durationText, DurationText(s));
}

void RVPopupCanvas::SetGoldSettings() {
  RVPopupSetting& s = *goldSettings;
  Hide(s);
  Write(s.effectAmountText, "x" + Numbers::ShortestFloatText(s.effectAmount));
  Write(s.durationText, DurationText(s));
}

void RVPopupCanvas::SetDiamondsSettings() {
  RVPopupSetting& s = *diamondSettings;
  // A share of the level's reward, fixed once at the start: 0.5 of a reward of 40 gives 20
  // diamonds.
  diamondsToGive = Numbers::ToInt(s.effectAmount * float(BoostServices::LevelDiamondReward()));
  Hide(s);
  Write(s.effectAmountText, Numbers::IntText(diamondsToGive));
}

void RVPopupCanvas::StartSchedule() {
  if (randSettings.empty()) {
    // Every boost that ends comes back here, so the flag keeps the warning from repeating.
    if (!reportedEmpty_)
      Engine::Current().log().Warning("RVPopupCanvas: no offer to draw (popupChance 0); no offer pops up");
    reportedEmpty_ = true;
    return;
  }
  StartRoutine("PopupBehaviour", PopupBehaviour());
}

// Runs until StopAllRoutines ends it; the boosts rely on that to silence the offers while they
// run.
Routine RVPopupCanvas::PopupBehaviour() {
  for (;;) {
    const int i = Engine::Current().random().RangeInt(0, int(randSettings.size()));
    const Ref<RVPopupSetting> s = randSettings.at(size_t(i));
    co_await WaitForSecondsRealtime(s->cooldown);
    // Waiting for the whole pop-up keeps two offers from showing at once, and the next cooldown
    // starts only after this one is hidden.
    co_await StartRoutine("PopUp", PopUp(s));
  }
}

// Shows the offer without its timer first, then with the timer draining. With popupTimer 10 and a
// threshold of 3, it waits 7 real seconds and then drains over 3 scaled ones.
Routine RVPopupCanvas::PopUp(Ref<RVPopupSetting> s) {
  Show(s->content, true);
  const float threshold = s->radialFillTimerShowThreashold;
  co_await WaitForSecondsRealtime(s->popupTimer - threshold);
  // Also avoids dividing by a threshold of 0 in the drain.
  if (!(threshold > 0)) {  // no time to drain in: the offer ends here
    Hide(*s);
    co_return;
  }
  Show(s->fill, true);
  Image& fill = *s->fill;
  fill.SetFillAmount(1);
  // Drains on scaled time: faster with the speed-up, held at a time scale of 0.
  while (fill.fillAmount() > 0) {
    // The fill loses this frame's share of the threshold: 0.03 seconds of 3 takes off 0.01.
    fill.SetFillAmount(fill.fillAmount() - Engine::Current().time().deltaTime / threshold);
    co_await WaitForNextFrame();
  }
  Hide(*s);
}

void RVPopupCanvas::GoldRv() { Offer(Boost::kGold); }
void RVPopupCanvas::DiamondRv() { Offer(Boost::kDiamond); }
void RVPopupCanvas::SpeedUpRv() { Offer(Boost::kSpeed); }

void RVPopupCanvas::Offer(Boost boost) {
  // While a diamond burst runs, no further video can be asked for.
  if (disabled) return;
  // The callback can run long after this call, so it holds a Ref that it can test instead of a
  // bare pointer.
  Ref<RVPopupCanvas> self = this;
  auto done = [self, boost](bool ok) {
    // The burst may have started, or the panel gone, while the video played.
    if (!ok || !self || self->disabled || !self->entity().activeInHierarchy()) return;
    self->Watched(boost);
  };
  // Without a manager the offer counts as not watched, and no boost starts.
  if (VelmManager::instance) VelmManager::instance->ShowRewarded(this, done);
  else done(false);
}

void RVPopupCanvas::Watched(Boost boost) {
  auto event = [](int key) {
    if (VelmManager::instance) VelmManager::instance->AddCustomEvent(key, 1);
  };
  switch (boost) {
    case Boost::kGold: DoGold(); event(kGoldEvent); break;
    case Boost::kDiamond: DoDiamond(); event(kDiamondEvent); break;
    case Boost::kSpeed: DoSpeedUp(); event(kSpeedEvent); break;
    case Boost::kNone: break;
  }
}

void RVPopupCanvas::CloseAllContents() {
  for (const Ref<RVPopupSetting>* s : {&speedUpSettings, &goldSettings, &diamondSettings})
    if (*s) Hide(**s);
}

// Each case restores the state its boost changed, without touching the routines. Callers run it
// before the new boost sets running_, since afterwards the old boost could no longer be told.
void RVPopupCanvas::Interrupt() {
  switch (running_) {
    case Boost::kGold: EndGold(); break;
    case Boost::kSpeed: EndSpeed(); break;
    case Boost::kDiamond:
      CreditDiamonds();
      CloseAllContents();
      disabled = false;
      break;
    case Boost::kNone: break;
  }
  running_ = Boost::kNone;
}

// Interrupt undoes the old boost, then stopping the routines ends its countdown, which would
// otherwise reset the multiplier in the middle of this one. A stopped PopUp can't hide its own
// offer, so the offers are closed here.
void RVPopupCanvas::DoGold() {
  Interrupt();
  StopAllRoutines();
  CloseAllContents();
  StartRoutine("GoldCo", GoldCo());
}

void RVPopupCanvas::ShowRemaining(float remaining, float duration) {
  Write(durationText, Numbers::IntText(Numbers::ToInt(remaining)));
  // The callers' loops run only while time remains, so the duration is above 0 here. With 3 of 12
  // seconds left the fill is 0.25.
  if (durationFill) durationFill->SetFillAmount(remaining / duration);
}

Routine RVPopupCanvas::GoldCo() {
  // Set before anything is changed, so that an interruption at any later wait undoes it.
  running_ = Boost::kGold;
  Show(durationContent, true);
  Show(goldDurationContent, true);
  SaveManager::SetRVGoldMultiplier(goldSettings->effectAmount);
  const float duration = goldSettings->effectDuration;
  float remaining = duration;
  // A duration of 0 skips the loop and the boost ends at once. While the game is frozen nothing is
  // subtracted and the panel keeps its value.
  while (remaining > 0) {
    ShowRemaining(remaining, duration);
    remaining -= RealFrameOfGameTime();
    co_await WaitForNextFrame();
  }
  EndGold();
  // The schedule was stopped when the boost began, so it starts afresh with a new draw and a full
  // cooldown.
  StartSchedule();
}

// Shared by the natural end and by Interrupt. The multiplier goes to 1, not to an earlier value.
void RVPopupCanvas::EndGold() {
  Show(durationContent, false);
  Show(goldDurationContent, false);
  SaveManager::SetRVGoldMultiplier(1.0f);
  running_ = Boost::kNone;
}

void RVPopupCanvas::DoSpeedUp() {
  Interrupt();
  StopAllRoutines();
  CloseAllContents();
  StartRoutine("SpeedUpCo", SpeedUpCo());
}

Routine RVPopupCanvas::SpeedUpCo() {
  running_ = Boost::kSpeed;
  TimeFreeze& freeze = Engine::Current().freeze();
  Show(durationContent, true);
  Show(speedDurationContent, true);
  SpeedUpCanvas* speedUp = SpeedUpCanvas::instance.get();
  // Stops the renewals of the permanent speed-up but not a countdown it has already started, which
  // may still request a scale; the request repeated in the loop overrides it.
  if (speedUp) speedUp->Disable();
  // The boost multiplies the permanent speed-up instead of replacing it: 1.5 with an effectAmount
  // of 2 gives 3. It is computed once and holds for the whole boost.
  const float speed = (speedUp ? speedUp->SpeedMultiplier() : 1.0f) * speedUpSettings->effectAmount;
  const float duration = speedUpSettings->effectDuration;
  float remaining = duration;
  freeze.Request(speed);
  while (remaining > 0) {
    freeze.Request(speed);  // over whatever another writer set, unless the game is frozen
    ShowRemaining(remaining, duration);
    // Counts real seconds, so a boost of 10 seconds at speed 3 lasts 10 real seconds, not a third
    // of that.
    remaining -= RealFrameOfGameTime();
    co_await WaitForNextFrame();
  }
  EndSpeed();
  StartSchedule();
}

void RVPopupCanvas::EndSpeed() {
  Show(durationContent, false);
  Show(speedDurationContent, false);
  Engine::Current().freeze().Request(1);
  // Hands the time scale back to the permanent speed-up. Under a freeze the clear is kept until
  // the thaw.
  if (SpeedUpCanvas::instance) SpeedUpCanvas::instance->ClearDisabled();
  running_ = Boost::kNone;
}

void RVPopupCanvas::DoDiamond() {
  Interrupt();
  // Must follow Interrupt, whose diamond case clears this flag.
  disabled = true;
  StopAllRoutines();
  Show(diamondSettings->fill, false);  // the pop-up itself stays up during the burst
  StartRoutine("DoDiamondCo", DoDiamondCo());
}

Routine RVPopupCanvas::DoDiamondCo() {
  running_ = Boost::kDiamond;
  diamondsSent_ = 0;
  // Forgets the flights of an earlier burst; those still in the air credit themselves on arrival.
  flights_.clear();
  for (int n = 0; n < diamondsToGive; ++n) {
    const Vec3 at = diamondSpawnPoint ? diamondSpawnPoint->transform().position() : transform().position();
    Entity* d = BoostServices::LaunchDiamond(*diamondIconTemplate, at, diamondIconTemplate->transform().rotation(),
                                             entity(), kOfferDiamond);
    if (d) flights_.push_back(d);
    else BoostServices::AddDiamonds(1);  // nothing flies: the diamond is not lost
    // Counted before the wait, when the diamond is either in flights_ or already credited. An
    // interruption during the wait therefore doesn't credit it a second time as unsent.
    diamondsSent_ = n + 1;
    co_await WaitForSecondsRealtime(diamondSpawnDelay);
  }
  BoostServices::RefreshBaseUpgrades();
  CloseAllContents();
  disabled = false;
  // From here on only flights_ tells of diamonds not yet credited; it is left filled for
  // OnDisable.
  running_ = Boost::kNone;
  StartSchedule();
}

// Sums the unsent diamonds and those in the air. With 10 to give, 4 sent and 1 of them arrived, 6
// unsent and 3 landed make 9.
void RVPopupCanvas::CreditDiamonds() {
  int owed = 0;
  if (running_ == Boost::kDiamond) owed = Numbers::SaturatingSub(diamondsToGive, diamondsSent_);
  // Together with clearing the flights, this makes a second call owe nothing, even while running_
  // still says diamond.
  diamondsSent_ = diamondsToGive;
  for (const Ref<Entity>& d : flights_)
    if (d) owed = Numbers::SaturatingAdd(owed, BoostServices::LandDiamond(*d));
  flights_.clear();
  if (owed > 0) BoostServices::AddDiamonds(owed);
}

}  // namespace mf

using mf::RVPopupCanvas;
MF_TYPE(RVPopupCanvas, mf::Component) {
  // Without these hooks BoostServices falls back to a reward of 0 and to diamonds that don't fly.
  MF_REQUIRE_HOOK(t, BoostServices::levelDiamondReward);
  MF_REQUIRE_HOOK(t, BoostServices::addDiamonds);
  MF_REQUIRE_HOOK(t, BoostServices::refreshBaseUpgrades);
  MF_REQUIRE_HOOK(t, BoostServices::launchDiamond);
  MF_REQUIRE_HOOK(t, BoostServices::landDiamond);
  t.Field("durationContent", &RVPopupCanvas::durationContent);
  t.Field("goldDurationContent", &RVPopupCanvas::goldDurationContent);
  t.Field("speedDurationContent", &RVPopupCanvas::speedDurationContent);
  t.Field("durationFill", &RVPopupCanvas::durationFill);
  t.Field("durationText", &RVPopupCanvas::durationText);
  t.Field("speedUpSettings", &RVPopupCanvas::speedUpSettings);
  t.Field("goldSettings", &RVPopupCanvas::goldSettings);
  t.Field("diamondSettings", &RVPopupCanvas::diamondSettings);
  t.Field("diamondIconTemplate", &RVPopupCanvas::diamondIconTemplate);
  t.Field("diamondSpawnPoint", &RVPopupCanvas::diamondSpawnPoint);
  t.Field("diamondSpawnDelay", &RVPopupCanvas::diamondSpawnDelay).Required();
  t.Check("diamondSpawnDelay", "seconds, 0 to 3600",
          [](const RVPopupCanvas& c) { return mf::DataLimits::Seconds(c.diamondSpawnDelay); });
  t.Property("randSettings", [](const RVPopupCanvas& c) { return c.randSettings; });
  t.Property("diamondsToGive", [](const RVPopupCanvas& c) { return c.DiamondsToGive(); });
  t.Property("disabled", [](const RVPopupCanvas& c) { return c.Disabled(); });
  t.Property("SpeedBoostRunning", [](const RVPopupCanvas& c) { return c.SpeedBoostRunning(); });
  // The first entry spells out std::pair so that the braced ones after it take the same type. The
  // lambda copies the member pointer, because it is kept beyond this loop.
  for (auto [name, offer] : {std::pair{"speedUpSettings", &RVPopupCanvas::speedUpSettings},
                             {"goldSettings", &RVPopupCanvas::goldSettings},
                             {"diamondSettings", &RVPopupCanvas::diamondSettings}})
    t.Check(name, "an offer with an RVPopupSetting", [offer = offer](const RVPopupCanvas& c) { return bool(c.*offer); });
  // The boost multiplies the game speed by its effectAmount.
  t.Check("speedUpSettings", "an offer whose effectAmount is a speed factor above 0, at most 100",
          [](const RVPopupCanvas& c) { return !c.speedUpSettings || mf::DataLimits::TimeScale(c.speedUpSettings->effectAmount); });
  // The burst dereferences the template for every diamond without testing it.
  t.Check("diamondIconTemplate", "a flying diamond template",
          [](const RVPopupCanvas& c) { return bool(c.diamondIconTemplate); });
  t.Method("GoldRv", &RVPopupCanvas::GoldRv);
  t.Method("DiamondRv", &RVPopupCanvas::DiamondRv);
  t.Method("SpeedUpRv", &RVPopupCanvas::SpeedUpRv);
}
