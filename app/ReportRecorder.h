// What the balance report draws, gathered while the autoplayer plays: for every level a
// series of samples over game time (gold held, stage progress and goal, units on the board by
// kind) and the highest unit kind seen.
#pragma once

#include <string>
#include <vector>

#include "app/Autoplayer.h"

namespace mf {

class ReportProgressBar;

struct ReportSample {
  double seconds = 0;  // game time since the level started
  int gold = 0;
  int progress = 0;
  int goal = 0;
  std::vector<int> kinds;  // units on the board, by kind in the order of the roster
};

struct ReportLevelSeries {
  std::string scene;
  std::vector<ReportSample> samples;
  int highestKind = -1;  // place in the roster; -1: no unit was ever on the board
};

class ReportRecorder : public AutoplayObserver {
 public:
  /// Samples every `sampleSeconds` of game time; `bar` (may be null) hears the run's progress
  /// toward `levels` wins.
  ReportRecorder(double sampleSeconds, int levels, ReportProgressBar* bar = nullptr);

  void Decided(int index, const AutoplayLevel& level, double seconds) override;

  [[nodiscard]] const std::vector<ReportLevelSeries>& levels() const { return levels_; }
  /// The names of the unit kinds in the order of the roster (the level's unit templates).
  [[nodiscard]] const std::vector<std::string>& kindNames() const { return kindNames_; }

 private:
  void LearnKinds();
  [[nodiscard]] int RosterPlace(int id) const;
  [[nodiscard]] ReportSample Sample(double seconds) const;

  double sampleSeconds_;
  int runLevels_;
  ReportProgressBar* bar_;
  std::vector<ReportLevelSeries> levels_;
  std::vector<std::string> kindNames_;
  std::vector<int> kindIds_;
};

}  // namespace mf
