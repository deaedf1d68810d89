// mergefront: play in a window (the default), or run headless (`sim`), under the automation
// driver (`drive`), or check the designer data (`check`).
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>

#include "app/Commands.h"
#include "app/Driver.h"

namespace {

// A whole number as a person reads it, from `least` to `most`; the error says the plain range.
std::string CheckWhole(const std::string& text, int64_t least, int64_t most, const std::string& note = "") {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    return "\"" + text + "\" is not a whole number";
  const std::string range = "from " + std::to_string(least) + " to " + std::to_string(most);
  // Leading zeros must go before lengths are compared: "007" becomes "7". A text of zeros alone
  // has no other digit, so npos is cut down to the size and trimmed ends up empty, which counts as
  // 0 below.
  const std::string trimmed = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  const std::string limit = std::to_string(most);
  // Compares as text, before stoll, so a number too long for int64_t is turned down instead of
  // throwing. With equal lengths the order of the characters is the order of the numbers: against
  // 8192, "9000" has four digits and sorts after it, while "800" is shorter and passes.
  if (trimmed.size() > limit.size() || (trimmed.size() == limit.size() && trimmed > limit))
    return text + " is more than " + limit + note + "; give a whole number " + range;
  const int64_t value = trimmed.empty() ? 0 : std::stoll(trimmed) * (negative ? -1 : 1);
  if (value < least) return text + (least == 0 ? " must be 0 or more" : " is too small") + "; give a whole number " + range;
  return {};
}

// CLI11 takes an empty string from a check as accepted and any other text as the error to print,
// which is why these functions return messages.
std::string CheckFrames(const std::string& text) {
  return CheckWhole(text, 0, mf::Driver::kMaxFrames, " (about 46 hours of game)");
}

// "--size" as WIDTHxHEIGHT in window pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
  // Cuts at the first x, so "540x960" gives 540 and 960, while in "540x960x2" the height "960x2"
  // fails as no whole number. Both outputs stay untouched unless both sides pass, and the range
  // check keeps stoi from overflowing.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const std::string w = text.substr(0, x), h = text.substr(x + 1);
  if (!CheckWhole(w, 200, 8192).empty() || !CheckWhole(h, 200, 8192).empty()) return false;
  width = std::stoi(w);
  height = std::stoi(h);
  return true;
}

std::string CheckSize(const std::string& text) {
  int w = 0, h = 0;
  return ParseSize(text, w, h) ? "" : "\"" + text + "\" is not a window size; give WIDTHxHEIGHT, each from 200 to 8192";
}

constexpr int64_t kMaxLevels = 100000;
std::string CheckLevels(const std::string& text) { return CheckWhole(text, 1, kMaxLevels); }

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Mergefront: a merge-defence idle game"};
  // Having no subcommand is allowed too and falls through to the window game at the end of main;
  // two in one run are refused.
  app.require_subcommand(0, 1);
  mf::CommonOptions common;
  // Binds the options of the app, sim and drive to the same common, so the run reads one struct
  // wherever on the command line they were given; just the help text for the data folder differs.
  auto addCommon = [&](CLI::App* cmd, const std::string& dataDirHelp) {
    cmd->add_option("--data-dir", common.dataDir, dataDirHelp);
    cmd->add_option("--seed", common.seed, "Seed of the game's randomness (default: from the clock)");
    cmd->add_option("--assets", common.assetsDir, "Designer data folder")->check(CLI::ExistingDirectory);
    cmd->add_flag("--dev", common.developerRun, "Developer run: show the development tools (the free-currency buttons)");
  };
  addCommon(&app, "Data folder (default: $XDG_DATA_HOME/mergefront, the player's save)");
  app.add_flag("--verbose", common.verbose, "Window game: show the log's info lines on the terminal too (they always go to "
                                            "the log file; the terminal shows warnings and errors)");

  // Tools never play in the player's save unless told to.
  const std::string kToolData = "Data folder (default: a fresh throw-away folder, removed at the end; the player's save "
                                "is used only when named here)";
  mf::SimOptions sim;
  CLI::App* simCmd = app.add_subcommand("sim", "Run the game headless on the virtual clock");
  addCommon(simCmd, kToolData);
  simCmd->add_option("--scene", sim.scene, "Scene to start in (default: the boot scene)");
  CLI::Option* autoplay =
      simCmd->add_flag("--autoplay", sim.autoplay, "Play as a player would, through the pointer and the buttons");
  // CheckFrames sees the raw text before CLI11 converts it, so a bad count gets the plain message
  // instead of a conversion error.
  simCmd->add_option("--frames", sim.frames, "Frames to run (1/60 s each), 0 to " + std::to_string(mf::Driver::kMaxFrames) +
                                                 "; not with --autoplay, which plays until its levels are won")
      ->check(CLI::Validator(CheckFrames, "FRAMES"))
      ->excludes(autoplay);
  simCmd->add_option("--script", sim.script, "Driver commands to run, one JSON object per line; not with --autoplay")
      ->check(CLI::ExistingFile)
      ->excludes(autoplay);
  simCmd->add_option("--levels", sim.levels, "With --autoplay: levels the autoplayer wins before it stops, 1 to " +
                                                 std::to_string(kMaxLevels) + " (default 3)")
      ->check(CLI::Validator(CheckLevels, "LEVELS"))
      ->needs(autoplay);
  simCmd->add_option("--report", sim.report, "With --autoplay: write a balance report (index.html and plots) into this "
                                             "folder, playing from a fresh store unless --data-dir is given")
      ->needs("--autoplay");

  mf::DriveOptions drive;
  CLI::App* driveCmd = app.add_subcommand("drive", "Automation driver: JSON commands on stdin, answers on stdout");
  addCommon(driveCmd, kToolData);
  driveCmd->add_option("--scene", drive.scene, "Scene to start in (default: the boot scene)");
  CLI::Option* window =
      driveCmd->add_flag("--window", drive.window, "Open the window front end (needed for screenshot)");
  // Stays text until parsing is done, since this one option fills two fields of drive.
  std::string driveSize;
  driveCmd->add_option("--size", driveSize, "With --window: the window's size, WIDTHxHEIGHT pixels (default 540x960)")
      ->check(CLI::Validator(CheckSize, "WxH"))
      ->needs(window);

  std::string checkDir;
  CLI::App* checkCmd = app.add_subcommand("check", "Validate every scene, template and config asset");
  checkCmd->add_option("dir", checkDir, "Designer data folder (default: the game's assets)");
  bool listUnused = false;
  checkCmd->add_flag("--unused", listUnused, "Also list the component types that no scene or template places");

  // On a parse error, and also for --help, the macro returns from main with CLI11's exit code, so
  // the code below runs only with options that passed their checks.
  CLI11_PARSE(app, argc, argv);

  if (*simCmd) return mf::RunSim(common, sim);
  if (*driveCmd) {
    // CheckSize has already accepted this text, so the result needs no test here; without --size
    // the width and height keep the values DriveOptions starts with.
    if (!driveSize.empty()) ParseSize(driveSize, drive.width, drive.height);
    return mf::RunDrive(common, drive);
  }
  // A folder given after check wins over the one from --assets.
  if (*checkCmd) return mf::RunCheck(checkDir.empty() ? common.assetsDir : checkDir, listUnused);
  return mf::RunPlay(common);
}
