// Plays the game as a player would, only through the real input path: taps on the panels'
// buttons at their screen centres and pointer drags between the screen points of units.
// Policy, checked every few frames: claim a pending level reward; in the base-upgrade panel
// buy every affordable row (first row first), then close it; go on to the next level from
// the win panel; merge an equal pair (the later unit dragged onto the earlier); summon while
// a slot is empty and the summon is affordable; with every slot taken buy the base upgrade
// when it is available; buy the enemy upgrade once the gold holds twice its price.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Driver.h"

namespace mf {

class Entity;
class Session;

struct AutoplayLevel;

/// Hears the autoplayer after every decision: `index` is the level's place in the run (0 up),
/// `seconds` the game time since that level started.
class AutoplayObserver {
 public:
  virtual ~AutoplayObserver() = default;
  virtual void Decided(int index, const AutoplayLevel& level, double seconds) = 0;
};

struct AutoplayOptions {
  AutoplayObserver* observer = nullptr;
  int levels = 3;                      // wins to play
  double maxGameSecondsPerLevel = 3600;  // a level that takes longer counts as lost
  double frameSeconds = 1.0 / 60;  // real time of each frame, as the game's target frame rate
};

struct AutoplayLevel {
  std::string scene;
  int stage = 0;
  bool won = false;
  double gameSeconds = 0;   // game time from the level's start to its win
  int64_t goldEarned = 0;
  int merges = 0;
  int kills = 0;            // gold gains, one per enemy killed
  int64_t summonGold = 0;        // gold spent, by what it bought
  int64_t enemyUpgradeGold = 0;
  int64_t baseUpgradeGold = 0;
  int diamondsGained = 0;        // the level reward claimed at its start included
  int diamondsSpent = 0;         // on the permanent base upgrades
  double wallSeconds = 0;   // real time the level took to play
};

class Autoplayer {
 public:
  Autoplayer(Session& session, AutoplayOptions options);

  /// Plays until `levels` wins or a level runs out of time; writes one line per level and a
  /// summary to `out`. True when every level was won.
  bool Run(std::ostream& out);
  [[nodiscard]] const std::vector<AutoplayLevel>& levels() const { return played_; }
  /// Game time of the whole run, between-level moments included: the summary's figure.
  [[nodiscard]] double gameSeconds() const { return gameSeconds_; }

 private:
  bool PlayLevel(AutoplayLevel& level);
  void Act();
  bool Tap(const char* operation);
  bool TapCounting(const char* operation, int64_t& spent);
  void DragOnto(Entity& unit, Entity& partner);
  bool BuyBaseUpgrades();
  void Frames(int n);

  Session& session_;
  AutoplayOptions options_;
  DriverHooks hooks_;
  std::vector<AutoplayLevel> played_;
  double gameSeconds_ = 0;
  AutoplayLevel* current_ = nullptr;
};

/// `sim --autoplay`: plays `levels` wins in `session`, printing progress on standard output;
/// 0 when every level was won.
int RunAutoplay(Session& session, int levels);

}  // namespace mf
