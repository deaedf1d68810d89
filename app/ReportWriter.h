// Writes the balance report into a folder: index.html (the table and, per level, the plots),
// table.md (the same table for the README), one data file per level and the gnuplot script
// that draws the plots from them as SVG.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/ReportPlotter.h"
#include "app/ReportRecorder.h"

namespace mf {

class ReportWriter {
 public:
  ReportWriter(std::filesystem::path dir, ReportPlotter plotter);

  /// Writes every file of the report for the levels `played` (in order) and what `recorder`
  /// gathered; `gameSeconds` and `wallSeconds` are the game and real time of the whole run.
  /// "" or the error.
  [[nodiscard]] std::string Write(const std::vector<AutoplayLevel>& played, const ReportRecorder& recorder,
                                  double gameSeconds, double wallSeconds) const;

  /// The file names of level `place` (1 up) in the report folder.
  [[nodiscard]] static std::string DataFile(int place);
  [[nodiscard]] static std::string GoldPlot(int place);
  [[nodiscard]] static std::string UnitsPlot(int place);

 private:
  [[nodiscard]] std::string WriteData(int place, const ReportLevelSeries& series, size_t kinds) const;
  [[nodiscard]] std::string WriteScript(const ReportRecorder& recorder, size_t kinds) const;
  [[nodiscard]] std::string WritePage(const std::vector<AutoplayLevel>& played, const ReportRecorder& recorder,
                                      double gameSeconds, double wallSeconds) const;

  std::filesystem::path dir_;
  ReportPlotter plotter_;
};

}  // namespace mf
