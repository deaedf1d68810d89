// The local ad mediation SDK: a house-ad simulator. Ads load after a short real-time
// delay; a shown ad opens a full-screen video panel that counts down on real time (the
// game freezes its own clock while a video is up), pays the reward only when the
// countdown ends, and reports a small exact revenue when it appears. A scripted mode
// replaces the player for tests and the automation driver.
//
// Everything runs in the frame step (an engine system, at the start of each frame): calls
// change state at once, and their events follow at the next frame steps.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdMediation.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

namespace mf {

class ConsentFormPanel;
class Engine;
class HouseAdPanel;
class MediationDebuggerPanel;

/// Who plays the videos: a player at the panel, or a script.
enum class AdScriptMode {
  Interactive,  // the panel waits for the player
  Watch,        // each video plays to its end at once, pays, and closes itself
  Close,        // each video is closed before its reward
  NoFill,       // no ad is ready; every load fails with no fill
  Fail,         // every show fails with display failed
};

struct HouseAdSettings {
  double initDelay = 0.2;      // real seconds from Initialize to "initialised"
  double loadDelay = 0.5;      // real seconds from LoadRewarded to its answer
  double countdown = 5;        // real seconds a video plays before its reward
  double revenue = 0.0125;     // US dollars per impression
  std::string networkName = "HouseAds";
  std::string countryCode = "US";
  ConsentGeography consentGeography = ConsentGeography::Unlisted;
  AdReward reward{"reward", 1};
};

class HouseAdSimulator : public AdMediation, public EngineSystem {
 public:
  static constexpr const char* kLogPrefix = "[HouseAds] ";

  /// Joins `engine`'s frame as a system until destroyed.
  explicit HouseAdSimulator(Engine& engine, HouseAdSettings settings = {});
  ~HouseAdSimulator() override;
  HouseAdSimulator(const HouseAdSimulator&) = delete;
  HouseAdSimulator& operator=(const HouseAdSimulator&) = delete;

  /// The running engine's ad service when it is the simulator, or null.
  [[nodiscard]] static HouseAdSimulator* Find();
  /// "interactive", "watch", "close", "nofill", "fail" (the driver's names), else nothing.
  [[nodiscard]] static std::optional<AdScriptMode> ParseScriptMode(std::string_view name);
  [[nodiscard]] static const char* ScriptModeName(AdScriptMode mode);

  /// Who plays the videos from now on; an ad already on screen follows the new mode too.
  void SetScriptedMode(AdScriptMode mode);
  /// The mode set last (Interactive at start).
  [[nodiscard]] AdScriptMode scriptedMode() const { return mode_; }
  /// The delays, revenue, network and player facts this simulator was made with.
  [[nodiscard]] const HouseAdSettings& settings() const { return settings_; }
  /// The id given to SetUserId ("" until then).
  [[nodiscard]] const std::string& userId() const { return userId_; }

  // AdMediation
  void SetUserId(std::string userId) override { userId_ = std::move(userId); }
  void SetVerboseLogging(bool enabled) override;
  [[nodiscard]] bool verboseLogging() const override { return verbose_; }
  void Initialize(const AdSdkSettings& settings, std::function<void(const AdSdkConfiguration&)> done = {}) override;
  [[nodiscard]] bool IsInitialized() const override { return init_ == InitState::Done; }
  [[nodiscard]] const AdSdkConfiguration& configuration() const override { return config_; }
  void LoadRewarded(const std::string& adUnitId) override;
  [[nodiscard]] bool IsRewardedReady(const std::string& adUnitId) const override;
  void ShowRewarded(const std::string& adUnitId, const std::string& placement = "") override;
  [[nodiscard]] bool IsShowingAd() const override { return showing_.has_value(); }
  void ShowConsentForm(std::function<void(bool consentGiven)> done = {}) override;
  void ShowMediationDebugger() override;

  /// The frame step: delivers events, finishes loads, runs the panels (real time).
  void BeginFrame() override;

  /// The open panels, or null.
  [[nodiscard]] HouseAdPanel* videoPanel() const;
  [[nodiscard]] ConsentFormPanel* consentForm() const;
  [[nodiscard]] MediationDebuggerPanel* debugger() const;
  /// What the mediation debugger lists: SDK, network, mode and every ad unit's state.
  [[nodiscard]] std::vector<std::string> DebuggerLines() const;

 private:
  enum class InitState { NotStarted, Starting, Done };
  enum class UnitState { Empty, Loading, Ready };
  struct Unit {
    UnitState state = UnitState::Empty;
    double answerAt = 0;  // realtimeSinceStartup when a load answers
  };
  struct Showing {
    std::string adUnitId;
    AdInfo info;
    Ref<HouseAdPanel> panel;
    bool displayed = false;
    bool rewarded = false;
    double startedAt = 0;  // realtimeSinceStartup when displayed
  };

  [[nodiscard]] double Now() const;
  void Post(std::function<void()> event);
  void PostDisplayFailed(const std::string& adUnitId, const std::string& placement, int code, std::string message);
  void StepInit(double now);
  void StepLoads(double now);
  void StepShow(double now);
  void StepConsent();
  void StepDebugger();
  void GrantReward();
  void EndShow();
  [[nodiscard]] AdInfo MakeInfo(const std::string& adUnitId, const std::string& placement) const;
  void Verbose(const std::string& text);
  void Warn(const std::string& text);

  Engine& engine_;
  HouseAdSettings settings_;
  AdScriptMode mode_ = AdScriptMode::Interactive;
  std::string userId_;
  bool verbose_ = false;
  InitState init_ = InitState::NotStarted;
  double initAt_ = 0;
  std::vector<std::function<void(const AdSdkConfiguration&)>> initDone_;
  AdSdkConfiguration config_;
  std::map<std::string, Unit> units_;  // by ad unit id, sorted for the debugger
  std::optional<Showing> showing_;
  int impressions_ = 0;
  std::vector<std::function<void()>> posted_;  // events for the next frame step
  Ref<ConsentFormPanel> consent_;
  std::vector<std::function<void(bool)>> consentDone_;
  Ref<MediationDebuggerPanel> debugger_;
};

}  // namespace mf
