// The kit's analytics: the session record with the device facts, the games reported by the
// root's level hooks, the rewarded-ad impressions, event counters and frame-rate figures.
// A session runs from the first frame (or a resume) to a pause or quit, and is then uploaded
// through the outbox. Registers itself as the root's `analyticsManager` when created.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "kit/AnalyticsRecorder.h"
#include "kit/AnalyticsRecords.h"

namespace mf {

struct AdInfo;
class SessionUploader;

class AnalyticsManager : public AnalyticsRecorder {
 public:
  static inline bool SHOW_DEBUG = false;
  static constexpr int TIME_LOAD_NB = 10;  // frames measured as loading time
  static constexpr double kQuitWaitSeconds = 2.0;  // real time the upload gets at quit
  static constexpr const char* OUT_OF_BOUNDS =
      "[Analytics Manager] The custom event ID  you are trying to send is out of bounds. Please have it "
      "between 0 and 63 included";

  AnalyticsManager();
  ~AnalyticsManager() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RecordGameStarted(int level) override;
  void RecordGameFinished(bool levelComplete, float score, int level) override;
  void RecordLaunch(int launchCount) override;
  /// Counts `amount` under "custom_event_<key>" for keys 0..63; other keys are refused.
  void AddCustomEvent(int key, int amount) override;

  /// Adds `amount` to event counter `key` of the session.
  void AddEvent(const std::string& key, int amount);
  void RewardedShow() override { AddEvent("rewarded_show", 1); }
  void RewardedClick() override { AddEvent("rewarded_click", 1); }
  /// A paid rewarded impression: one AdData in the session's `ads_rewarded`.
  void AddRewardedImpression(const AdInfo& impression, const std::string& countryCode) override;
  /// The session record, made when there is none; its attribution sub-record refreshed.
  SessionData& GetSession();
  /// Fills the session's closing figures, uploads the whole record and ends the session.
  void EndSession();

  /// The app went to the background (true) or came back (false).
  void OnPause(bool paused);
  void OnQuit();

  [[nodiscard]] const AppData& appData() const { return _appData; }
  [[nodiscard]] bool onStart() const { return _onStart; }
  /// The frame-rate accumulators: seconds and frames without and with a full-screen ad.
  [[nodiscard]] float fpsNoAdsTime() const { return _fpsNoAdsTime; }
  [[nodiscard]] int fpsNoAdsNb() const { return _fpsNoAdsNb; }
  [[nodiscard]] float fpsAdsTime() const { return _fpsAdsTime; }
  [[nodiscard]] int fpsAdsNb() const { return _fpsAdsNb; }
  [[nodiscard]] SessionUploader* uploader() { return uploader_.get(); }
  /// The JSON text of `_appData` as it would be uploaded now.
  [[nodiscard]] std::string UploadText() const;

 private:
  void FillAppData();
  void RefreshAttribution(SessionData& s);
  [[nodiscard]] double GameClock() const;

  bool _onStart = false;
  AppData _appData;  // exists from creation: events before the first frame are kept
  std::optional<size_t> _gameD;  // index of the game in progress in the session's `games`
  double _gamePlaytime = 0;     // game clock at the start of that game
  double _sessionPlaytime = 0;  // game clock at the start of the session
  float _timeLoad = 0;          // real seconds of the first frames
  int _timeNb = 0;
  float _fpsNoAdsTime = 0;
  int _fpsNoAdsNb = 0;
  float _fpsAdsTime = 0;
  int _fpsAdsNb = 0;
  std::optional<std::chrono::system_clock::time_point> pauseTime;  // set by a recorded pause
  std::optional<double> resumeGap_;  // seconds paused, taken off the first frame after resume
  std::unique_ptr<SessionUploader> uploader_;
  bool subscribed_ = false;
};

}  // namespace mf
