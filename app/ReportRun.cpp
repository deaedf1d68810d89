/*
 * Plays and reports in one go. RunReport takes hold of the data folder, starts a session and
 * passes it to PlayReport, which checks the plotter, lets the autoplayer feed the recorder and
 * hands the results of both to the writer. A run that was not won still gets its report, but the
 * status is then 1.
 */
#include "app/ReportRun.h"

#include <chrono>
#include <iostream>

#include "app/Autoplayer.h"
#include "app/Commands.h"
#include "app/ReportPlotter.h"
#include "app/ReportProgressBar.h"
#include "app/ReportRecorder.h"
#include "app/ReportWriter.h"
#include "platform/log/DataFolderLock.h"
#include "app/Session.h"
#include "platform/log/Log.h"

namespace mf {

namespace fs = std::filesystem;

int PlayReport(Session& session, const ReportOptions& options, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // Comes first because the plotter check below already puts its log into this folder.
  fs::create_directories(options.dir, ec);
  if (ec) {
    err << "report: cannot create " << options.dir.string() << ": " << ec.message() << "\n";
    return 1;
  }
  // Said before the run, not after an hour of it.
  const ReportPlotter plotter(options.plotter);
  if (std::string e = plotter.Check(options.dir / "gnuplot.log"); !e.empty()) {
    err << "report: " << e << "\n";
    return 1;
  }
  ReportProgressBar bar = options.progressBar ? ReportProgressBar::ForTerminal() : ReportProgressBar(stderr, false);
  // Thousands of info lines would bury the bar; they still go to the log file.
  if (bar.enabled()) session.engine().log().SetEchoFrom(LogLevel::Warning);
  ReportRecorder recorder(options.sampleSeconds, options.levels, &bar);
  AutoplayOptions play;
  play.levels = options.levels;
  play.maxGameSecondsPerLevel = options.maxGameSecondsPerLevel;
  play.observer = &recorder;
  play.frameSeconds = options.frameSeconds;
  Autoplayer player(session, play);
  const auto start = std::chrono::steady_clock::now();
  const bool won = player.Run(out);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ends the bar's line before an error or the report's place is printed, so that neither is
  // appended to the bar.
  bar.Finish();
  const ReportWriter writer(options.dir, plotter);
  if (std::string e = writer.Write(player.levels(), recorder, player.gameSeconds(), wall); !e.empty()) {
    err << "report: " << e << "\n";
    return 1;
  }
  out << "report: " << (options.dir / "index.html").string() << "\n";
  return won ? 0 : 1;
}

int RunReport(const CommonOptions& common, const SimOptions& sim, const std::string& dir) {
  // `sim` hands over a folder already: the player's own or a throw-away one.
  int status = 1;
  // Declared before the session and therefore destroyed after it, so the lock object outlives
  // everything the session does.
  DataFolderLock lock;
  if (std::string holder; !HoldDataFolder(common, lock, holder)) {
    std::cerr << FolderInUseText(common, holder) << "\n";
    return kFolderInUseStatus;
  }
  Session session(MakeSessionOptions(common, sim.scene));
  if (session.Start()) {
    // Only the folder and the level count come from the command; the rest keeps its defaults, such
    // as a sample every 5 s and 3600 s of game time per level.
    ReportOptions options;
    options.dir = dir;
    options.levels = sim.levels;
    status = PlayReport(session, options, std::cout, std::cerr);
  }
  session.engine().Quit();
  return status;
}

}  // namespace mf
