// The kit's stored data: the launch and game counters and the first-start time stamp.
// Lives on the kit root; registers itself as the root's `dataManager` when created.
#pragma once

#include "kit/ADataManager.h"

namespace mf {

class VelmDataManager : public ADataManager {
 public:
  static constexpr const char* PLAYER_LAUNCH_COUNT = "VELM_PLAYER_LAUNCH_COUNT";
  static constexpr const char* PLAYER_GAME_COUNT = "VELM_PLAYER_GAME_COUNT";
  static constexpr const char* TIMESTAMP = "TIMESTAMP";

  void Awake() override;

  /// Number of app starts counted so far (0 on a fresh store).
  [[nodiscard]] static int LaunchCount();
  static void SetLaunchCount(int count);
  /// Number of games (level plays) started so far.
  [[nodiscard]] static int GameCount();
  static void SetGameCount(int count);
};

}  // namespace mf
