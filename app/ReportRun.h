// `sim --autoplay --report DIR`: the autoplayer plays from a fresh store (or the given data
// folder) while the report gathers its series; then the report is written into DIR.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace mf {

class Session;
struct CommonOptions;
struct SimOptions;

struct ReportOptions {
  std::filesystem::path dir;
  int levels = 10;
  double maxGameSecondsPerLevel = 3600;
  double sampleSeconds = 5;     // game time between two samples of a level's series
  // Real time of each frame: the window's 60 frames a second, the rate the game is played at
  // (with 0.1-s frames the lone first unit of the second level scores almost no hits).
  double frameSeconds = 1.0 / 60;
  std::string plotter = "gnuplot";
  bool progressBar = true;      // on standard error, when it is a terminal
};

/// Plays `options.levels` wins in a started `session` and writes the report; progress lines
/// and the report's place go to `out`, errors to `err`. 0 when every level was won and the
/// report written.
int PlayReport(Session& session, const ReportOptions& options, std::ostream& out, std::ostream& err);

/// The command, on the data folder `common` names (`sim` makes a throw-away one unless told).
int RunReport(const CommonOptions& common, const SimOptions& sim, const std::string& dir);

}  // namespace mf
