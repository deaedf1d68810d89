// mergefront: play in a window (the default), or run headless (`sim`), under the automation
// driver (`drive`), or check the designer data (`check`).
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/Commands.h"
#include "app/Driver.h"

namespace {

// "--frames" as a person reads it: a whole number from 0 up to the driver's bound.
std::string CheckFrames(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    return "\"" + text + "\" is not a whole number";
  if (negative && digits.find_first_not_of('0') != std::string::npos) return text + " must be 0 or more";
  const std::string limit = std::to_string(mf::Driver::kMaxFrames);
  const std::string trimmed = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  if (trimmed.size() > limit.size() || (trimmed.size() == limit.size() && trimmed > limit))
    return text + " is more than " + limit + " (about 46 hours of game)";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Mergefront: a merge-defence idle game"};
  app.require_subcommand(0, 1);
  mf::CommonOptions common;
  auto addCommon = [&](CLI::App* cmd) {
    cmd->add_option("--data-dir", common.dataDir, "Data folder (default: $XDG_DATA_HOME/mergefront)");
    cmd->add_option("--seed", common.seed, "Seed of the game's randomness (default: from the clock)");
    cmd->add_option("--assets", common.assetsDir, "Designer data folder")->check(CLI::ExistingDirectory);
    cmd->add_flag("--dev", common.developerRun, "Developer run: show the development tools (the free-currency buttons)");
  };
  addCommon(&app);

  mf::SimOptions sim;
  CLI::App* simCmd = app.add_subcommand("sim", "Run the game headless on the virtual clock");
  addCommon(simCmd);
  simCmd->add_option("--scene", sim.scene, "Scene to start in (default: the boot scene)");
  simCmd->add_option("--frames", sim.frames, "Frames to run (1/60 s each), 0 to " + std::to_string(mf::Driver::kMaxFrames))
      ->check(CLI::Validator(CheckFrames, "FRAMES"));
  simCmd->add_option("--script", sim.script, "Driver commands to run, one JSON object per line")
      ->check(CLI::ExistingFile);
  simCmd->add_flag("--autoplay", sim.autoplay, "Play as a player would, through the pointer and the buttons");
  simCmd->add_option("--levels", sim.levels, "Levels the autoplayer wins before it stops")->check(CLI::PositiveNumber);
  simCmd->add_option("--report", sim.report, "With --autoplay: write a balance report (index.html and plots) into this "
                                             "folder, playing from a fresh store unless --data-dir is given")
      ->needs("--autoplay");

  mf::DriveOptions drive;
  CLI::App* driveCmd = app.add_subcommand("drive", "Automation driver: JSON commands on stdin, answers on stdout");
  addCommon(driveCmd);
  driveCmd->add_option("--scene", drive.scene, "Scene to start in (default: the boot scene)");
  driveCmd->add_flag("--window", drive.window, "Open the window front end (needed for screenshot)");

  std::string checkDir;
  CLI::App* checkCmd = app.add_subcommand("check", "Validate every scene, template and config asset");
  checkCmd->add_option("dir", checkDir, "Designer data folder (default: the game's assets)");
  bool listUnused = false;
  checkCmd->add_flag("--unused", listUnused, "Also list the component types that no scene or template places");

  CLI11_PARSE(app, argc, argv);

  if (*simCmd) return mf::RunSim(common, sim);
  if (*driveCmd) return mf::RunDrive(common, drive);
  if (*checkCmd) return mf::RunCheck(checkDir.empty() ? common.assetsDir : checkDir, listUnused);
  return mf::RunPlay(common);
}
