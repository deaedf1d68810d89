// The kit root: one per app run, on an entity that survives scene loads. The game reaches
// every kit service through `instance`: the A/B sample, the level hooks, the rewarded ads and
// the analytics events. Each sub-manager on the root's entity sets its reference on the root
// when created; the references are weak, so a missing or destroyed one is skipped (a
// rewarded video then answers "no video").
#pragma once

#include <functional>

#include "kit/BaseManager.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace mf {

class ABTestingManager;
class AdsManager;
class AnalyticsRecorder;
class I18nManager;
class MmpManager;
class SettingManager;
class VelmConfig;
class VelmDataManager;

class VelmManager : public BaseManager {
 public:
  static inline Ref<VelmManager> instance;

  bool HasGameStarted = false;  // between OnGameStarted and OnGameFinished
  Ref<VelmConfig> velmConfig;   // designer value

  // Sub-managers on the root's entity; each sets its own when it is created.
  Ref<ABTestingManager> abTestingManager;
  Ref<AdsManager> adsManager;
  Ref<AnalyticsRecorder> analyticsManager;
  Ref<I18nManager> i18nManager;
  Ref<MmpManager> mmpManager;
  Ref<SettingManager> settingManager;
  Ref<VelmDataManager> dataManager;

  Event<> onLanguageChange;  // the kit's language changed: texts the game writes refresh on it

  void Awake() override;
  void Start() override;

  /// A level scene started at 1-based `level`; ignored while a game is already started.
  void OnGameStarted(int level);
  /// The game in progress ended; ignored when none is started.
  void OnGameFinished(bool levelComplete, float score);

  /// True when the player's A/B sample is `name` in the running test (false without the
  /// sample manager).
  [[nodiscard]] bool IsPlayerSample(const std::string& name);
  /// Shows a rewarded video through the ad service; without one `done(false)` runs at once.
  void ShowRewarded(std::function<void(bool rewarded)> done);
  /// The same; `done` is dropped if `owner` is gone when the video closes.
  void ShowRewarded(const Component* owner, std::function<void(bool rewarded)> done);
  /// Adds `amount` to the game's custom event counter `key`; skipped without analytics.
  void AddCustomEvent(int key, int amount);
  /// Shows the kit's settings panel with its row of extra buttons; false without the panel.
  bool ShowSettingsPanel();
  /// The current language's text for `key`; `fallback` when it has none or without languages.
  [[nodiscard]] std::string GetText(const std::string& key, const std::string& fallback) const;
  /// The same through the running root; `fallback` without one.
  [[nodiscard]] static std::string Text(const std::string& key, const std::string& fallback) {
    return instance ? instance->GetText(key, fallback) : fallback;
  }

  [[nodiscard]] int currentLevel() const { return _currentLevel; }
  /// False for a second root that destroys itself.
  [[nodiscard]] bool isRoot() const { return !duplicate_; }

 private:
  int _currentLevel = 0;
  bool duplicate_ = false;
};

}  // namespace mf
