// What the kit root reports to the analytics manager: the games (level plays), the launch
// count and the game's custom events. The analytics manager is one of these; on the kit
// root's entity it registers itself as the root's `analyticsManager` when created.
#pragma once

#include "kit/BaseManager.h"

namespace mf {

class AnalyticsRecorder : public BaseManager {
 public:
  void Awake() override;

  /// A game (level play) started at 1-based `level`.
  virtual void RecordGameStarted(int level) = 0;
  /// The game in progress ended; `level` is the one given at its start (milestone check).
  virtual void RecordGameFinished(bool levelComplete, float score, int level) = 0;
  /// The root counted one more launch; `launchCount` is the stored count after it.
  virtual void RecordLaunch(int launchCount) {}
  /// A counter of the game's own events: `key` identifies it, `amount` is added.
  virtual void AddCustomEvent(int key, int amount) = 0;
};

}  // namespace mf
