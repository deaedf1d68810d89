/*
 * Carries out the program's sub-commands and turns their outcome into exit statuses. RunSim and
 * RunDrive settle on a data folder first, then take its lock, and only then start a Session on
 * that same path. Both can feed command lines to a Driver through DriveLoop; RunSim then runs its
 * frames and prints a summary. RunPlay and a windowed drive hand over to the WindowEntry
 * functions, while RunCheck validates designer data in a bare world with no session.
 */
#include "app/Commands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/Autoplayer.h"
#include "app/CopiedSiblingWarnings.h"
#include "app/Driver.h"
#include "app/FrozenPanelWarnings.h"
#include "app/ReportRun.h"
#include "app/Session.h"
#include "app/ThrowAwayDataDir.h"
#include "app/UnusedComponentTypes.h"
#include "app/WindowEntry.h"
#include "kit/LanguageTables.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"
#include "platform/log/DataFolderLock.h"
#include "platform/log/Log.h"

namespace mf {

namespace {
// The lock and the refusal text both get their folder here, so the message names the folder that
// was tried.
std::filesystem::path FolderOf(const CommonOptions& c) {
  return c.dataDir.empty() ? Engine::DefaultDataDir() : std::filesystem::path(c.dataDir);
}
}  // namespace

bool HoldDataFolder(const CommonOptions& common, DataFolderLock& lock, std::string& holder) {
  std::string why;
  switch (lock.Acquire(FolderOf(common), why)) {
    case DataFolderLock::Result::Locked:
    case DataFolderLock::Result::Unavailable: return true;
    // Only Busy leaves the switch, so holder is written on this path alone and keeps its old
    // content on success.
    case DataFolderLock::Result::Busy: break;
  }
  holder = why;
  return false;
}

// A holder of "process 12" appears as " (process 12)"; an empty one leaves the brackets out.
std::string FolderInUseText(const CommonOptions& common, const std::string& holder) {
  return "mergefront: another Mergefront" + (holder.empty() ? std::string() : " (" + holder + ")") +
         " is using the data folder " + FolderOf(common).string() +
         "; close it first, or give this one another folder with --data-dir";
}

// Carries over every common option but verbose, which has no counterpart among the fields set
// here.
SessionOptions MakeSessionOptions(const CommonOptions& c, const std::string& scene) {
  SessionOptions o;
  o.dataDir = c.dataDir;
  o.assetsDir = c.assetsDir;
  o.seed = c.seed;
  o.developerRun = c.developerRun;
  o.scene = scene;
  return o;
}

int RunPlay(const CommonOptions& common) {
  // The entry is empty in a build without the window code, so it must be tested before the call.
  if (!WindowEntry::play) {
    std::cerr << "mergefront: this build has no window front end; use `mergefront sim` or `mergefront drive`\n";
    return 2;
  }
  return WindowEntry::play(common);
}

int DriveLoop(Session& session, Driver& driver, std::istream& in, const std::string& source) {
  std::string line;
  int lineNo = 0, errors = 0;
  // The two stop tests come before getline, so after a quit the loop does not wait for another
  // line of input.
  while (!driver.done() && !session.engine().quitRequested() && std::getline(in, line)) {
    // Silent lines are counted too, which keeps the number in an error message equal to the line
    // in the script.
    ++lineNo;
    if (Driver::IsSilent(line)) continue;
    bool ok = false;
    const std::string answer = driver.Handle(line, &ok);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed after each answer so that a program at the other end of a pipe gets it before
    // sending its next command.
    std::fflush(stdout);
    if (!ok) {
      ++errors;
      if (!source.empty()) std::cerr << source << ":" << lineNo << ": " << answer << "\n";
    }
  }
  return errors;
}

int RunDrive(const CommonOptions& given, const DriveOptions& drive) {
  // Declared before the lock and the session, and so destroyed after both, because they use its
  // path.
  const ThrowAwayDataDir data(given.dataDir);
  if (data.path().empty()) {
    std::cerr << "drive: " << data.error() << "\n";
    return 1;
  }
  CommonOptions common = given;
  common.dataDir = data.path();
  // The window branch returns before the lock below is taken.
  if (drive.window) {
    if (!WindowEntry::drive) {
      std::cerr << "mergefront: this build has no window front end\n";
      return 2;
    }
    return WindowEntry::drive(common, drive);
  }
  DataFolderLock lock;
  if (std::string holder; !HoldDataFolder(common, lock, holder)) {
    std::cerr << FolderInUseText(common, holder) << "\n";
    return kFolderInUseStatus;
  }
  Session session(MakeSessionOptions(common, drive.scene));
  if (!session.Start()) return 1;
  Driver driver(session.engine(), session.HeadlessHooks());
  DriveLoop(session, driver, std::cin);  // errors are answers; the session itself went well
  session.engine().Quit();
  return 0;
}

int RunSim(const CommonOptions& given, const SimOptions& sim) {
  const ThrowAwayDataDir data(given.dataDir);
  if (data.path().empty()) {
    std::cerr << "sim: " << data.error() << "\n";
    return 1;
  }
  CommonOptions common = given;
  common.dataDir = data.path();
  // A report run goes its own way before any lock or session is made here.
  if (sim.autoplay && !sim.report.empty()) return RunReport(common, sim, sim.report);
  DataFolderLock lock;
  if (std::string holder; !HoldDataFolder(common, lock, holder)) {
    std::cerr << FolderInUseText(common, holder) << "\n";
    return kFolderInUseStatus;
  }
  Session session(MakeSessionOptions(common, sim.scene));
  if (!session.Start()) return 1;
  // Autoplay replaces the script and the plain frames; neither is looked at once this returns.
  if (sim.autoplay) return RunAutoplay(session, sim.levels);
  Engine& engine = session.engine();
  int errors = 0;
  if (!sim.script.empty()) {
    std::ifstream in(sim.script);
    Driver driver(engine, session.HeadlessHooks());
    errors = DriveLoop(session, driver, in, sim.script);
  }
  // These frames come on top of any the script ran, and a script that quit the game leaves none to
  // run.
  for (int64_t i = 0; i < sim.frames && !engine.quitRequested(); ++i) session.RunFrame();
  const auto logErrors = size_t(engine.log().Written(LogLevel::Error));
  std::printf("sim: scene=%s frames=%lld time=%.3f realtime=%.3f timeScale=%g entities=%zu log_errors=%zu "
              "script_errors=%d failed_loads=%d\n",
              engine.world().sceneName().c_str(), static_cast<long long>(engine.time().frameCount),
              engine.time().time, engine.time().realtimeSinceStartup, double(engine.time().timeScale),
              engine.world().roots().size(), logErrors, errors, session.failedLoads());
  if (session.failedLoads() > 0)
    std::cerr << "sim: scene \"" << session.lastFailedScene() << "\" failed to load (see the log above)\n";
  engine.Quit();
  // Error answers from the script and failed scene loads decide the status. Errors in the log are
  // printed in the summary but do not change it.
  return errors || session.failedLoads() ? 1 : 0;
}

int RunCheck(const std::string& assetsDir, bool listUnused) {
  // A path that holds no designer data is not "all valid".
  std::error_code ec;
  const auto status = std::filesystem::status(assetsDir, ec);
  // Asked before ec, because the library may set an error code for a missing path as well, and
  // that case has its own message.
  if (status.type() == std::filesystem::file_type::not_found) {
    std::cerr << "check: " << assetsDir << ": no such folder\n";
    return 1;
  }
  if (ec) {
    std::cerr << "check: " << assetsDir << ": cannot be read (" << ec.message() << ")\n";
    return 1;
  }
  if (status.type() != std::filesystem::file_type::directory) {
    std::cerr << "check: " << assetsDir << " is a file; give the designer data folder (the one holding scenes/, "
                 "templates/ and config/)\n";
    return 1;
  }
  Log log;
  Time time;
  // The asset database needs a world and a log to work with, but no engine, so the check takes no
  // data folder and no lock.
  World world(log, time);
  AssetDatabase assets(assetsDir, log, world);
  const size_t found = assets.SceneNames().size() + assets.TemplateNames().size() + assets.ConfigNames().size();
  // An empty folder would pass CheckAll with nothing to complain about, so it is refused here.
  if (found == 0) {
    std::cerr << "check: " << assetsDir << " holds no designer data (no .json files in scenes/, templates/ or config/)\n";
    return 1;
  }
  std::vector<std::string> errors = assets.CheckAll();
  std::vector<std::string> languageProblems;
  const size_t languages = LanguageTables::Load(assetsDir, languageProblems).size();
  // Language problems join the asset errors, so either kind alone makes the check fail.
  errors.insert(errors.end(), languageProblems.begin(), languageProblems.end());
  for (const auto& e : errors) std::cerr << e << "\n";
  // Warnings are given only for data without errors, and they leave the status at 0.
  if (errors.empty()) {
    for (const auto& w : FrozenPanelWarnings(assets)) std::cerr << w << "\n";
    for (const auto& w : CopiedSiblingWarnings(assetsDir)) std::cerr << w << "\n";
  }
  // Listed whether or not there were errors, and on standard output, apart from the errors and
  // warnings on standard error.
  if (listUnused)
    for (const std::string& type : UnusedComponentTypes(assetsDir)) std::cout << "unused: " << type << "\n";
  if (errors.empty()) {
    std::cout << "check: " << assetsDir << ": all designer data is valid (" << assets.SceneNames().size()
              << " scenes, " << assets.TemplateNames().size() << " templates, " << assets.ConfigNames().size()
              << " config assets, " << languages << " language tables)\n";
    return 0;
  }
  std::cout << "check: " << errors.size() << " error(s)\n";
  return 1;
}

}  // namespace mf
