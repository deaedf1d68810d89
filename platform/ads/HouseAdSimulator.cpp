/*
 * Plays the part of an ad SDK with local timers and panels. Public calls check and change state at
 * once and leave their events to BeginFrame, which runs the posted ones first and then steps
 * start-up, loads, the video, the consent form and the debugger. An ad unit goes from Empty to
 * Loading to Ready, and back to Empty when its ad is shown; one video is up at a time. Handlers
 * may call straight back in, so the callback lists and the posted queue are moved out before they
 * run.
 */
#include "platform/ads/HouseAdSimulator.h"

#include <cmath>

#include "platform/ads/ConsentFormPanel.h"
#include "platform/ads/HouseAdPanel.h"
#include "platform/ads/MediationDebuggerPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {

namespace {
// Deadlines are met this much early: if frames add up to 0.4999999 for a delay of 0.5, the delay
// counts as over in that frame and not one frame late.
constexpr double kTimeSlack = 1e-6;  // real seconds; sums of frame lengths round a little

const char* GeographyName(ConsentGeography g) {
  switch (g) {
    case ConsentGeography::Gdpr: return "GDPR";
    case ConsentGeography::Unlisted: return "Unlisted";
    default: return "Unknown";
  }
}

// Takes null, so a Ref's pointer can be passed in unchecked, and skips an entity whose destruction
// is already pending, so it is not destroyed twice.
void DestroyEntityOf(Component* c) {
  if (c && !c->entity().destroyPending()) c->world().Destroy(c->entity());
}
}  // namespace

HouseAdSimulator::HouseAdSimulator(Engine& engine, HouseAdSettings settings)
    : engine_(engine), settings_(std::move(settings)) {
  engine_.world().AddSystem(SystemId::Ads, this);
}

HouseAdSimulator::~HouseAdSimulator() {
  // Leaves the frame first, so no step can run on a simulator that is being torn down. The panels
  // are entities of the world and would outlive it, so they are destroyed here. Callbacks and
  // posted events still waiting are dropped without being run.
  engine_.world().RemoveSystem(this);
  DestroyEntityOf(videoPanel());
  DestroyEntityOf(consentForm());
  DestroyEntityOf(debugger());
}

HouseAdSimulator* HouseAdSimulator::Find() {
  Engine* e = Engine::TryCurrent();
  // The cast gives null when the engine's ad service is some other AdMediation.
  return e ? dynamic_cast<HouseAdSimulator*>(e->Find<AdMediation>()) : nullptr;
}

std::optional<AdScriptMode> HouseAdSimulator::ParseScriptMode(std::string_view name) {
  // Compares against ScriptModeName so that the names live in one place. The match is exact, case
  // included: "Watch" finds nothing. A new mode needs an entry in this list and a case in that
  // switch, where anything unlisted reads "interactive".
  for (AdScriptMode m : {AdScriptMode::Interactive, AdScriptMode::Watch, AdScriptMode::Close, AdScriptMode::NoFill,
                         AdScriptMode::Fail})
    if (name == ScriptModeName(m)) return m;
  return std::nullopt;
}

const char* HouseAdSimulator::ScriptModeName(AdScriptMode mode) {
  switch (mode) {
    case AdScriptMode::Watch: return "watch";
    case AdScriptMode::Close: return "close";
    case AdScriptMode::NoFill: return "nofill";
    case AdScriptMode::Fail: return "fail";
    default: return "interactive";
  }
}

void HouseAdSimulator::SetScriptedMode(AdScriptMode mode) {
  mode_ = mode;
  Verbose(std::string("scripted mode: ") + ScriptModeName(mode));
}

void HouseAdSimulator::SetVerboseLogging(bool enabled) {
  verbose_ = enabled;
  Verbose("verbose logging on");
}

// --- start-up ----------------------------------------------------------------------------

void HouseAdSimulator::Initialize(const AdSdkSettings& settings, std::function<void(const AdSdkConfiguration&)> done) {
  // Queued whatever the state is; the next branch of StepInit that runs empties the list.
  if (done) initDone_.push_back(std::move(done));
  if (init_ == InitState::Done) {
    Post([this] { StepInit(Now()); });  // the late caller hears back at the next frame step
    return;
  }
  // Only the first call starts the clock. A call made while starting just adds its callback, and
  // does not push the finish back.
  if (init_ == InitState::Starting) return;
  if (settings.sdkKey.empty()) Warn("Initialize: the SDK key is empty; the house simulator starts anyway");
  init_ = InitState::Starting;
  // With the default delay of 0.2, a call at 10.0 s is finished by the first frame step at about
  // 10.2 s or later.
  initAt_ = Now() + settings_.initDelay;
  Verbose("initialising");
}

void HouseAdSimulator::StepInit(double now) {
  if (init_ == InitState::Starting && now + kTimeSlack >= initAt_) {
    // Set before any callback runs, so a callback can load an ad right away and not be turned down
    // as uninitialised.
    init_ = InitState::Done;
    config_.countryCode = settings_.countryCode;
    config_.consentGeography = settings_.consentGeography;
    config_.consentFlowState = settings_.consentGeography == ConsentGeography::Gdpr ? ConsentFlowState::Required
                               : settings_.consentGeography == ConsentGeography::Unlisted
                                   ? ConsentFlowState::NotRequired
                                   : ConsentFlowState::Unknown;
    Verbose("initialised: country " + config_.countryCode + ", consent geography " +
            GeographyName(config_.consentGeography));
    // Moved to a local because a callback may call Initialize again, and growing the list during
    // the loop would invalidate its iterators. Such a callback is answered in the next frame step.
    auto done = std::move(initDone_);
    initDone_.clear();
    for (auto& f : done) f(config_);
    onSdkInitialized.Raise(config_);
  } else if (init_ == InitState::Done && !initDone_.empty()) {
    // Callers that came after start-up get their own callback only; onSdkInitialized is not raised
    // a second time.
    auto done = std::move(initDone_);
    initDone_.clear();
    for (auto& f : done) f(config_);
  }
}

// --- loading -----------------------------------------------------------------------------

void HouseAdSimulator::LoadRewarded(const std::string& adUnitId) {
  // Refused calls are answered by a posted event and leave units_ untouched, so they add no unit
  // to the debugger's list.
  if (adUnitId.empty()) {
    Warn("LoadRewarded: the ad unit id is empty");
    Post([this] { onRewardedLoadFailed.Raise("", AdError{AdErrorCode::kInvalidAdUnit, "Empty ad unit id"}); });
    return;
  }
  if (!IsInitialized()) {
    Warn("LoadRewarded '" + adUnitId + "' before the SDK is initialised");
    Post([this, adUnitId] {
      onRewardedLoadFailed.Raise(adUnitId, AdError{AdErrorCode::kNotInitialized, "The SDK is not initialised"});
    });
    return;
  }
  // The first request for an id creates its unit, in the Empty state.
  Unit& unit = units_[adUnitId];
  if (unit.state == UnitState::Loading) return;  // one load at a time; it answers for both
  // A ready ad is kept and simply announced again, with no new wait. Under NoFill the unit goes
  // back to Loading instead, so that it can come back with no fill.
  if (unit.state == UnitState::Ready && mode_ != AdScriptMode::NoFill) {
    Post([this, adUnitId] { onRewardedLoaded.Raise(adUnitId, MakeInfo(adUnitId, "")); });
    return;
  }
  unit.state = UnitState::Loading;
  unit.answerAt = Now() + settings_.loadDelay;
  Verbose("loading rewarded '" + adUnitId + "'");
}

bool HouseAdSimulator::IsRewardedReady(const std::string& adUnitId) const {
  // NoFill hides ready ads without dropping them: switch the mode back and a unit that was not
  // reloaded meanwhile is ready again.
  if (mode_ == AdScriptMode::NoFill) return false;
  // Uses find because the index operator would add a unit for an id nobody has loaded.
  auto it = units_.find(adUnitId);
  return it != units_.end() && it->second.state == UnitState::Ready;
}

void HouseAdSimulator::StepLoads(double now) {
  std::vector<std::string> answered;
  for (auto& [id, unit] : units_) {
    if (unit.state != UnitState::Loading || now + kTimeSlack < unit.answerAt) continue;
    // The mode at the time of the answer decides, not the one at the request: a load begun under
    // Interactive fails if the mode is NoFill when its delay ends.
    unit.state = mode_ == AdScriptMode::NoFill ? UnitState::Empty : UnitState::Ready;
    answered.push_back(id);
  }
  // Raised after the walk: a handler may load another unit and grow the map.
  for (const std::string& id : answered) {
    if (units_[id].state == UnitState::Ready) {
      Verbose("rewarded '" + id + "' loaded");
      onRewardedLoaded.Raise(id, MakeInfo(id, ""));
    } else {
      Verbose("rewarded '" + id + "' failed to load: no fill");
      onRewardedLoadFailed.Raise(id, AdError{AdErrorCode::kNoFill, "No fill"});
    }
  }
}

// --- showing -----------------------------------------------------------------------------

void HouseAdSimulator::ShowRewarded(const std::string& adUnitId, const std::string& placement) {
  // The first check that fails gives the answer, so a call made during another video gets
  // kAlreadyShowing even when its own unit has no ad.
  if (!IsInitialized())
    return PostDisplayFailed(adUnitId, placement, AdErrorCode::kNotInitialized, "The SDK is not initialised");
  if (showing_) return PostDisplayFailed(adUnitId, placement, AdErrorCode::kAlreadyShowing, "An ad is already showing");
  if (!IsRewardedReady(adUnitId))
    return PostDisplayFailed(adUnitId, placement, AdErrorCode::kNotReady, "No ad is ready for this ad unit");
  units_[adUnitId].state = UnitState::Empty;  // a shown ad is used up, whatever happens next
  if (mode_ == AdScriptMode::Fail)
    return PostDisplayFailed(adUnitId, placement, AdErrorCode::kDisplayFailed, "The video could not start");
  Showing s;
  s.adUnitId = adUnitId;
  // Kept with the show, so its events carry the same info although impressions_ moves on below.
  s.info = MakeInfo(adUnitId, placement);
  HouseAdPanel& panel = HouseAdPanel::Create(engine_.world(), settings_.networkName);
  panel.SetSecondsLeft(int(std::ceil(settings_.countdown)));
  s.panel = &panel;
  // From here IsShowingAd is true, while the displayed event and the start of the countdown wait
  // for the next StepShow.
  showing_ = std::move(s);
  ++impressions_;
  Verbose("showing rewarded '" + adUnitId + "'");
}

void HouseAdSimulator::PostDisplayFailed(const std::string& adUnitId, const std::string& placement, int code,
                                         std::string message) {
  Verbose("rewarded '" + adUnitId + "' failed to display: " + message);
  // Built now and captured by value: the event runs later, when the caller's strings may be gone
  // and the configuration may have changed.
  AdInfo info = MakeInfo(adUnitId, placement);
  Post([this, adUnitId, info, error = AdError{code, std::move(message)}] {
    onRewardedDisplayFailed.Raise(adUnitId, error, info);
  });
}

void HouseAdSimulator::StepShow(double now) {
  if (!showing_) return;
  // The first step only announces the ad. The clock starts here and not in ShowRewarded, so the
  // countdown runs from the displayed event. Returning afterwards leaves clicks, close requests
  // and scripts to the next step, which keeps the displayed and revenue events ahead of them.
  if (!showing_->displayed) {
    showing_->displayed = true;
    showing_->startedAt = now;
    const std::string id = showing_->adUnitId;
    const AdInfo info = showing_->info;
    onRewardedDisplayed.Raise(id, info);
    Verbose("rewarded '" + id + "' paid " + std::to_string(info.revenue) + " USD");
    onRewardedRevenuePaid.Raise(id, info);
    return;
  }
  HouseAdPanel* panel = showing_->panel.get();
  // A panel destroyed from outside counts as closed. This comes before the clicks are taken, so
  // taps still uncollected when a close is seen raise no event.
  if (!panel || panel->closeRequested()) return EndShow();
  // A handler runs on each turn, so showing_ is tested again before it is used.
  for (int n = panel->TakeClicks(); n > 0 && showing_; --n) onRewardedClicked.Raise(showing_->adUnitId, showing_->info);
  if (!showing_) return;
  switch (mode_) {
    case AdScriptMode::Close: return EndShow();
    // Takes two steps: one grants the reward and the next closes. A watched video is thus
    // displayed, rewarded and hidden in three successive steps.
    case AdScriptMode::Watch: return showing_->rewarded ? EndShow() : GrantReward();
    default: break;  // a player watches; an ad that was up before NoFill or Fail plays on
  }
  // After the reward the panel stays up until the player closes it.
  if (showing_->rewarded) return;
  // With a start at 10, a countdown of 5 and now at 12.5, 2.5 seconds are left: the label says 3
  // and the bar is half full.
  const double left = showing_->startedAt + settings_.countdown - now;
  // Also keeps the division below away from zero: with a countdown of 0 nothing is left, and the
  // reward is granted here.
  if (left <= kTimeSlack) return GrantReward();
  // Taking the slack off before rounding up keeps 3.0000001 from showing as 4.
  panel->SetSecondsLeft(int(std::ceil(left - kTimeSlack)));
  panel->SetProgress(float(1.0 - left / settings_.countdown));
}

void HouseAdSimulator::GrantReward() {
  // Needs a show in progress. The flag is set before the event goes out, so later steps see the
  // reward as paid and do not grant it again.
  showing_->rewarded = true;
  if (HouseAdPanel* panel = showing_->panel.get()) panel->ShowRewardEarned();
  const std::string id = showing_->adUnitId;
  const AdInfo info = showing_->info;
  Verbose("rewarded '" + id + "' earned its reward");
  onRewardedReceivedReward.Raise(id, settings_.reward, info);
}

void HouseAdSimulator::EndShow() {
  // Needs a show in progress. The record is moved out and showing_ cleared before the hidden event
  // is raised, so a handler can show the next ad without being told that one is already up.
  Showing s = std::move(*showing_);
  showing_.reset();
  DestroyEntityOf(s.panel.get());
  Verbose("rewarded '" + s.adUnitId + "' hidden" + (s.rewarded ? "" : " before its reward"));
  onRewardedHidden.Raise(s.adUnitId, s.info);
}

// --- the frame step ----------------------------------------------------------------------

double HouseAdSimulator::Now() const { return engine_.time().realtimeSinceStartup; }

void HouseAdSimulator::Post(std::function<void()> event) { posted_.push_back(std::move(event)); }

void HouseAdSimulator::BeginFrame() {
  const double now = Now();
  // Events posted from here on wait for the next frame step, so a handler that loads or
  // shows again never sees its answer inside its own call.
  auto events = std::move(posted_);
  posted_.clear();
  // Run in the order they were posted, and ahead of the steps.
  for (auto& e : events) e();
  // The order matters: work begun by a handler in one step is already visible to the steps after
  // it. An ad shown from a load handler, for example, is displayed by StepShow in the same pass.
  StepInit(now);
  StepLoads(now);
  StepShow(now);
  StepConsent();
  StepDebugger();
}

AdInfo HouseAdSimulator::MakeInfo(const std::string& adUnitId, const std::string& placement) const {
  AdInfo info;
  info.adUnitId = adUnitId;
  info.adFormat = "REWARDED";
  info.networkName = settings_.networkName;
  info.networkPlacement = "house-" + adUnitId;
  info.placement = placement;
  // Cycles through three ids by the number of shows so far: counts 0, 1 and 2 give house-video-1,
  // -2 and -3, and 3 gives house-video-1 again.
  info.creativeId = "house-video-" + std::to_string(impressions_ % 3 + 1);
  info.countryCode = config_.countryCode;
  info.revenue = settings_.revenue;
  info.revenuePrecision = "exact";
  return info;
}

void HouseAdSimulator::Verbose(const std::string& text) {
  if (verbose_) engine_.log().Info(kLogPrefix + text);
}

void HouseAdSimulator::Warn(const std::string& text) { engine_.log().Warning(kLogPrefix + text); }

// --- panels ------------------------------------------------------------------------------

HouseAdPanel* HouseAdSimulator::videoPanel() const { return showing_ ? showing_->panel.get() : nullptr; }
ConsentFormPanel* HouseAdSimulator::consentForm() const { return consent_.get(); }
MediationDebuggerPanel* HouseAdSimulator::debugger() const { return debugger_.get(); }

void HouseAdSimulator::ShowConsentForm(std::function<void(bool consentGiven)> done) {
  // A call made while the form is open joins it: one form answers all the waiting callbacks.
  if (done) consentDone_.push_back(std::move(done));
  if (consent_) return;
  consent_ = &ConsentFormPanel::Create(engine_.world());
  Verbose("consent form shown");
}

void HouseAdSimulator::StepConsent() {
  if (consentDone_.empty() && !consent_) return;
  ConsentFormPanel* form = consent_.get();
  if (form && !form->accepted()) return;
  const bool given = form != nullptr;  // a form destroyed from outside counts as refused
  if (given) {
    // Only consent changes the configuration; a refusal leaves the flag and the flow state as they
    // were.
    config_.hasUserConsent = true;
    config_.consentFlowState = ConsentFlowState::Completed;
    DestroyEntityOf(form);
  }
  // Cleared before the callbacks run, so one of them can open a new form. Its own callback then
  // waits in the emptied list for that form's answer.
  consent_.Reset();
  Verbose(given ? "consent given" : "consent form closed without an answer");
  auto done = std::move(consentDone_);
  consentDone_.clear();
  for (auto& f : done) f(given);
}

void HouseAdSimulator::ShowMediationDebugger() {
  // An open panel is reused and only has its lines refreshed.
  if (!debugger_) debugger_ = &MediationDebuggerPanel::Create(engine_.world());
  debugger_->SetLines(DebuggerLines());
}

void HouseAdSimulator::StepDebugger() {
  MediationDebuggerPanel* panel = debugger_.get();
  if (!panel) return;
  if (panel->closeRequested()) {
    DestroyEntityOf(panel);
    // Dropped at once, so that the next ShowMediationDebugger builds a new panel and does not
    // reuse the one being destroyed.
    debugger_.Reset();
    return;
  }
  panel->SetLines(DebuggerLines());
}

std::vector<std::string> HouseAdSimulator::DebuggerLines() const {
  std::vector<std::string> lines;
  lines.push_back(std::string("SDK: ") + (IsInitialized() ? "initialised" : "not initialised") +
                  (verbose_ ? ", verbose logging" : ""));
  lines.push_back("Country: " + (config_.countryCode.empty() ? std::string("-") : config_.countryCode) +
                  ", consent geography: " + GeographyName(config_.consentGeography));
  lines.push_back("Network: " + settings_.networkName + " (house-ad simulator), adapter ready");
  lines.push_back(std::string("Mode: ") + ScriptModeName(mode_));
  if (units_.empty()) lines.push_back("No ad units requested yet");
  for (const auto& [id, unit] : units_) {
    // Readiness is asked of IsRewardedReady and not read from the state, so under NoFill a unit
    // holding an ad is listed as "not loaded".
    const char* state = unit.state == UnitState::Loading ? "loading"
                        : IsRewardedReady(id)            ? "ready"
                                                         : "not loaded";
    // Overrides the state, because a unit on screen is already Empty or loading its next ad.
    if (showing_ && showing_->adUnitId == id) state = "showing";
    lines.push_back("REWARDED " + id + ": " + state);
  }
  return lines;
}

}  // namespace mf
