// The kit's stored data: the launch, game and rewarded-video counters, the first-start time
// stamp, the advertising id, and the one-time milestone events with their lists. Lives on
// the kit root; registers itself as the root's `dataManager` when created.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/ADataManager.h"

namespace mf {

class VelmDataManager : public ADataManager {
 public:
  static constexpr const char* PLAYER_LAUNCH_COUNT = "VELM_PLAYER_LAUNCH_COUNT";
  static constexpr const char* PLAYER_GAME_COUNT = "VELM_PLAYER_GAME_COUNT";
  static constexpr const char* TIMESTAMP = "TIMESTAMP";
  static constexpr const char* REWARDEDS_NB = "REWARDEDS_NB";
  static constexpr const char* MMP_EVENT = "MMP_EVENT_";  // + event name
  static constexpr const char* ADVERTISING_ID = "ADVERTISING_ID";

  // Milestone counts, fixed at construction.
  const std::vector<int> rewardedsWatched{2, 5, 7};
  const std::vector<int> levelsReached{3, 5, 7, 10, 15, 20, 25, 30, 40, 50, 100, 150, 200, 250, 300, 400, 500};

  void Awake() override;

  /// Number of app starts counted so far (0 on a fresh store).
  [[nodiscard]] static int LaunchCount();
  static void SetLaunchCount(int count);
  /// Number of games (level plays) started so far.
  [[nodiscard]] static int GameCount();
  static void SetGameCount(int count);
  /// Rewarded videos that started to display so far.
  [[nodiscard]] static int RewardedsNb();
  /// The last non-empty advertising id the platform gave, "" when none.
  [[nodiscard]] static std::string AdvertisingId();
  static void SetAdvertisingId(std::string_view id);
  /// True once milestone `name` was taken by an attribution service.
  [[nodiscard]] static bool IsMmpEventSent(std::string_view name);

  /// One more rewarded video started to display; its count may be a milestone.
  void IncrementRewardedsNb();
  /// A game at `level` ended: a won level may be a milestone; the level-finished event is
  /// logged in every case.
  void IncrementLevelPlayed(int level, bool levelComplete);
  /// Sends "<count><suffix>" to the attribution services when `count` is in `list` and that
  /// event was not sent before; it is marked sent and logged once a service took it.
  void CheckMmpEvent(int count, const std::vector<int>& list, std::string_view suffix);
};

}  // namespace mf
