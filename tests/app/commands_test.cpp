// The program's commands from the outside: play without a display, check, sim.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/app/DriverProcess.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

// Runs the built program as a separate process and judges it only by its exit status and the text
// it prints. RunProgram takes the arguments, an optional shell prefix such as environment settings
// or a timeout, and optional redirections, and hands back the status with the captured output.
// Tests that need input write small JSON files or scripts into a temporary folder first, so the
// shipped assets stay untouched. The test of a shared data folder also keeps a DriverProcess alive
// beside those runs, and there the order counts: it must have answered once before the others
// start, and have finished before the last one.
TEST(PlayCommand, WithoutADisplaySaysSoInOneLineAndPointsToSimAndDrive) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array rather than a
  // pointer to a literal.
  char tmpl[] = "/tmp/mf-nodisplay-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  // The order of the redirections matters: stderr is joined to the captured stream first, and only
  // then is stdout thrown away. What is counted below is therefore stderr alone.
  auto [status, out] = RunProgram("--data-dir " + dir.string(), "env -u DISPLAY -u WAYLAND_DISPLAY", "2>&1 >/dev/null");
  EXPECT_NE(status, 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("mergefront sim"), std::string::npos) << out;
  EXPECT_NE(out.find("mergefront drive"), std::string::npos) << out;
  // A failed EXPECT does not leave the test, so this removal is still reached after one.
  std::filesystem::remove_all(dir);
}

TEST(CheckCommand, ListsEveryErrorWithFileAndPathAndFails) {
  char tmpl[] = "/tmp/mf-check-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  std::filesystem::create_directories(dir / "scenes");
  // One fault in each of two files: an unknown component type here, a word where the layer belongs
  // in B. Both must be reported, so a check that stopped at the first bad file would fail the
  // test.
  std::ofstream(dir / "scenes" / "A.json") << R"({"entities": [{"name": "X", "components": [{"type": "Nope"}]}]})";
  std::ofstream(dir / "scenes" / "B.json") << R"({"entities": [{"name": "Y", "layer": "high"}]})";
  auto [status, out] = RunProgram("check " + dir.string());
  EXPECT_EQ(status, 1) << out;
  // The place is given as the file relative to the checked folder, then a path into its JSON with
  // indexes from 0.
  EXPECT_NE(out.find("scenes/A.json: /entities/0/components/0/type"), std::string::npos) << out;
  EXPECT_NE(out.find("scenes/B.json: /entities/0/layer"), std::string::npos) << out;
  auto [okStatus, okOut] = RunProgram("check");  // the game's own data
  EXPECT_EQ(okStatus, 0) << okOut;
  std::filesystem::remove_all(dir);
}

// GrowPop runs on scaled time: on a panel shown while the game is frozen it never grows.
// Wherever the pop is written, it is told once, at the file that puts it under the panel.
TEST(CheckCommand, WarnsOfAGrowPopOnAFrozenPanelAndPasses) {
  TempDir tmp;
  const std::filesystem::path dir = tmp.Path();
  std::filesystem::create_directories(dir / "templates");
  std::filesystem::create_directories(dir / "scenes");
  // Badge lies under the panel's content and is to be told of, even though Content starts
  // inactive. Elsewhere has the same pop but sits beside the content, so it must stay unmentioned.
  std::ofstream(dir / "templates" / "Win.json") << R"({"name": "Win",
    "components": [{"type": "WinCanvas", "content": {"entity": "Win/Content"}}],
    "children": [{"name": "Content", "active": false, "children": [{"name": "Badge", "components": [{"type": "GrowPop", "growSpeed": 6, "popSize": 1.25, "startSize": [0.4, 0.4, 0.4]}]}]},
                 {"name": "Elsewhere", "components": [{"type": "GrowPop", "growSpeed": 6, "popSize": 1.25, "startSize": [0.4, 0.4, 0.4]}]}]})";
  // Calm is clean by itself, since its pop is in Aside while the panel shows Content. It earns a
  // warning only once Repointed.json turns the panel to Aside.
  std::ofstream(dir / "templates" / "Calm.json") << R"({"name": "Calm",
    "components": [{"type": "WinCanvas", "content": {"entity": "Calm/Content"}}],
    "children": [{"name": "Content"}, {"name": "Aside", "components": [{"type": "GrowPop", "growSpeed": 6, "popSize": 1.25, "startSize": [0.4, 0.4, 0.4]}]}]})";
  // Group mixes both cases: Win is merely placed, so its pop is not told again, while Reward is
  // written out here and its Gem is.
  std::ofstream(dir / "templates" / "Group.json") << R"({"entities": [{"template": "Win"},
    {"name": "Reward", "components": [{"type": "DiamondsRewardCanvas", "content": {"entity": "Reward/Content"}, "diamondsToGive": 10}],
     "children": [{"name": "Content", "children": [{"name": "Gem", "components": [{"type": "GrowPop", "growSpeed": 6, "popSize": 1.25, "startSize": [0.4, 0.4, 0.4]}]}]}]}]})";
  std::ofstream(dir / "scenes" / "Inline.json") << R"({"entities": [{"name": "Panel",
    "components": [{"type": "WinCanvas", "content": {"entity": "Panel/Content"}}],
    "children": [{"name": "Content", "children": [{"name": "Star", "components": [{"type": "GrowPop", "growSpeed": 6, "popSize": 1.25, "startSize": [0.4, 0.4, 0.4]}]}]}]}]})";
  // Nothing is written in this scene, only placed, so it must add no warning of its own.
  std::ofstream(dir / "scenes" / "Placed.json") << R"({"entities": [{"template": "Win"}, {"template": "Group"}]})";
  // A placement's changes cannot add a component, but they can point the panel at a pop.
  std::ofstream(dir / "scenes" / "Repointed.json")
      << R"({"entities": [{"template": "Calm", "set": {"Calm": {"WinCanvas": {"content": {"entity": "Calm/Aside"}}}}}]})";
  auto [status, out] = RunProgram("check " + dir.string());
  // Warnings do not fail the check; only the text shows them.
  EXPECT_EQ(status, 0) << out;
  const char* warned[] = {
      "templates/Win.json: Win/Content/Badge: warning: GrowPop",       // an entity template
      "templates/Group.json: Reward/Content/Gem: warning: GrowPop",    // a scene template
      "scenes/Inline.json: Panel/Content/Star: warning: GrowPop",      // written in a scene
      "scenes/Repointed.json: Calm/Aside: warning: GrowPop",           // changed by a placement
  };
  for (const char* line : warned) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // Finding the four expected lines would not reveal repeats, so the total is counted too. If
  // every placement told its pops again, Group would give 2 and Placed 3, making 8 with Win,
  // Inline and Repointed instead of 4.
  size_t warnings = 0;
  for (size_t at = out.find("warning:"); at != std::string::npos; at = out.find("warning:", at + 1)) ++warnings;
  EXPECT_EQ(warnings, std::size(warned)) << out;  // none for what Group and Placed only place
  EXPECT_EQ(out.find("Elsewhere"), std::string::npos) << out;
  auto [okStatus, okOut] = RunProgram("check");  // the game's own data has none
  // The status would be 0 with warnings as well, so the output itself is searched.
  EXPECT_EQ(okOut.find("warning"), std::string::npos) << okOut;
}

TEST(CheckCommand, APathWithoutDesignerDataSaysSoAndFails) {
  TempDir tmp;
  const std::filesystem::path dir = tmp.Path();
  std::filesystem::create_directories(dir / "empty");
  // The content is a scene in form, so what is refused here is naming a file where a folder is
  // expected.
  std::ofstream(dir / "Level001.json") << R"({"entities": []})";
  const struct {
    std::filesystem::path path;
    std::string says;
  } cases[] = {
      {dir / "missing", "no such folder"},
      {dir / "empty", "holds no designer data"},
      {dir / "Level001.json", "is a file"},
  };
  for (const auto& c : cases) {
    auto [status, out] = RunProgram("check " + c.path.string());
    EXPECT_NE(status, 0) << c.path << ": " << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.path << ": " << out;
    // The word must not occur at all, so a message with "invalid" in it would fail here too.
    EXPECT_EQ(out.find("valid"), std::string::npos) << c.path << ": " << out;
  }

}

TEST(SimCommand, RunsTheGameHeadlessAndSumsUpInOneLine) {
  char tmpl[] = "/tmp/mf-sim-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  auto [status, out] = RunProgram("sim --frames 120 --seed 3 --data-dir " + dir.string() + " 2>/dev/null");
  EXPECT_EQ(status, 0) << out;
  // 120 frames make exactly 2.000 seconds because each frame advances the game by 1/60 s, however
  // fast the machine runs.
  EXPECT_NE(out.find("sim: scene=Level001 frames=120 time=2.000"), std::string::npos) << out;
  EXPECT_NE(out.find("log_errors=0"), std::string::npos) << out;

  // A script's error answers are counted, reported with their line, and fail the run.
  std::ofstream(dir / "script") << "{\"op\":\"frames\",\"n\":1}\n# a comment\n{\"op\":\"fly\"}\n";
  auto [badStatus, badOut] = RunProgram("sim --frames 1 --data-dir " + dir.string() + " --script " + (dir / "script").string());
  EXPECT_EQ(badStatus, 1) << badOut;
  EXPECT_NE(badOut.find("script_errors=1"), std::string::npos) << badOut;
  EXPECT_NE(badOut.find("script:3: "), std::string::npos) << badOut;
  std::filesystem::remove_all(dir);
}

TEST(SimCommand, FailsWhenALevelCannotBeLoaded) {
  TempDir tmp;
  const std::filesystem::path dir = tmp.Path();
  // The broken level goes into a copy of the assets, which --assets then selects.
  CopyAssetsBreakingLevel001(dir / "assets");
  auto [status, out] = RunProgram("sim --frames 5 --assets " + (dir / "assets").string() + " --data-dir " +
                                  (dir / "data").string());
  EXPECT_NE(status, 0) << out;
  // The run still gets as far as its summary, which counts the failed load, and the exit status
  // carries the failure.
  EXPECT_NE(out.find("failed_loads=1"), std::string::npos) << out;
  EXPECT_NE(out.find("\"Level001\" failed to load"), std::string::npos) << out;

}

TEST(SimCommand, FrameCountsReadAsAPersonWouldWriteThem) {
  // The limit itself is 10000000, so the fourth case is one past it. The last has 23 digits, more
  // than a 64-bit integer holds, and must still be called too large rather than wrap round or be
  // taken for no number.
  const struct {
    std::string frames;
    std::string says;
  } cases[] = {
      {"abc", "\"abc\" is not a whole number"},
      {"1.5", "\"1.5\" is not a whole number"},
      {"-3", "-3 must be 0 or more"},
      {"10000001", "10000001 is more than 10000000"},
      {"99999999999999999999999", "is more than 10000000"},
  };
  for (const auto& c : cases) {
    auto [status, out] = RunProgram("sim --frames " + c.frames + " --data-dir /nonexistent/never-made");
    EXPECT_NE(status, 0) << c.frames;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.frames << ": " << out;
  }
}

// Options that do nothing alone, or nothing together, are refused; ranges read plainly.
TEST(SimCommand, RefusesOptionsThatWouldDoNothingAndSaysRangesPlainly) {
  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"sim --levels 3", "--levels requires --autoplay"},
      {"sim --autoplay --frames 10", "--autoplay excludes --frames"},
      {"sim --autoplay --levels 0", "0 is too small; give a whole number from 1 to 100000"},
      {"sim --autoplay --levels -2", "from 1 to 100000"},
      {"sim --autoplay --levels 1e3", "\"1e3\" is not a whole number"},
      {"sim --report /tmp/never-written", "--report requires --autoplay"},
      {"drive --size 800x600", "--size requires --window"},
      {"drive --window --size 10x10", "\"10x10\" is not a window size; give WIDTHxHEIGHT, each from 200 to 8192"},
  };
  for (const auto& c : cases) {
    // drive reads its commands from standard input. The empty input keeps a run that wrongly
    // accepted its options from waiting for them.
    auto [status, out] = RunProgram(c.args + " --data-dir /nonexistent/never-made < /dev/null");
    EXPECT_NE(status, 0) << c.args;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
    EXPECT_EQ(out.find("1797"), std::string::npos) << c.args << ": " << out;
  }
}

// Without --data-dir the tools play in a fresh folder, gone at the end, and never in the
// player's save; with it they use the folder named.
TEST(SimCommand, PlaysInAThrowAwayFolderUnlessOneIsNamed) {
  TempDir tmp;
  const std::filesystem::path home = tmp / "home", temp = tmp / "temp", named = tmp / "named";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(temp);
  // All three places the program could write to by default are moved into the test's folder, so
  // the real home is not touched and anything left behind can be seen.
  const std::string env = "env HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "share").string() +
                          " TMPDIR=" + temp.string();
  for (const char* tool : {"sim --frames 30", "drive"}) {
    // With empty input drive meets the end of its commands at once and must quit with status 0.
    auto [status, out] = RunProgram(std::string(tool) + " < /dev/null", env);
    EXPECT_EQ(status, 0) << tool << ": " << out;
    EXPECT_FALSE(std::filesystem::exists(home / "share" / "mergefront")) << tool;
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << tool << ": the throw-away folder is left behind";
  }
  // The named folder is not created beforehand, so the program has to make it, and unlike the
  // throw-away one it must outlive the run.
  auto [status, out] = RunProgram("sim --frames 30 --data-dir " + named.string(), env);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(std::filesystem::exists(named / "prefs.sqlite")) << out;
}

}  // namespace
}  // namespace mf::test

namespace mf::test {
namespace {

// One process at a time on a data folder: a second sim or driver on it refuses to start.
TEST(SimCommand, RefusesADataFolderAnotherProcessUses) {
  TempDir tmp;
  DriverProcess first({"drive", "--data-dir", tmp.Path().string()});
  ASSERT_TRUE(first.running());
  first.AskOk({{"op", "frames"}, {"n", 1}});  // it has started and holds the folder
  for (const char* second : {"sim --frames 1", "drive"}) {
    // The timeout ends a second process that starts playing instead of refusing. It would then
    // exit with 124, which the check for 3 tells apart from a refusal.
    auto [status, out] = RunProgram(std::string(second) + " --data-dir " + tmp.Path().string(), "timeout 120",
                                    "2>&1 </dev/null");
    EXPECT_EQ(status, 3) << second << ": " << out;
    EXPECT_NE(out.find("another Mergefront (process "), std::string::npos) << second << ": " << out;
    EXPECT_NE(out.find("is using the data folder " + tmp.Path().string()), std::string::npos) << out;
    // No summary may appear: the refusal has to come before any play.
    EXPECT_EQ(out.find("sim: scene="), std::string::npos) << out;
  }
  // The first process must be gone before the next run, or that run would be refused as well.
  first.Finish();
  auto [status, out] = RunProgram("sim --frames 1 --data-dir " + tmp.Path().string(), "timeout 120");
  EXPECT_EQ(status, 0) << out;  // free again once the first has quit
}

// Data folders whose status cannot be read (root passes any permission check, so each of
// these fails for root too): the game starts at once, plays, and keeps progress in memory.
TEST(SimCommand, StartsOnADataFolderThatCannotBeChecked) {
  TempDir tmp;
  const std::filesystem::path dir = tmp.Path();
  std::ofstream(dir / "plain") << "x";
  // The link points to itself, so resolving any path through it fails with a loop error.
  std::filesystem::create_symlink(dir / "loop", dir / "loop");
  // Each step adds 100 characters, a separator and a 99-character name. The names stay within the
  // usual limit of 255, so it is the whole path, past Linux's 4096, that is too long.
  std::filesystem::path deep = dir;
  while (deep.string().size() < 5000) deep /= std::string(99, 'n');
  const struct {
    const char* name;
    std::filesystem::path dataDir;
  } cases[] = {
      {"a file where a folder belongs", dir / "plain" / "mergefront"},
      {"a symlink loop", dir / "loop" / "mergefront"},
      {"5,000 characters", deep},
  };
  for (const auto& c : cases) {
    auto [status, out] = RunProgram("sim --frames 30 --data-dir " + c.dataDir.string(), "timeout 120");
    // Having nowhere to save is not an error: the status stays 0, the log tells of it, and all 30
    // frames are played.
    EXPECT_EQ(status, 0) << c.name << ": " << out;
    EXPECT_NE(out.find("keeping preferences in memory only"), std::string::npos) << c.name << ": " << out;
    EXPECT_NE(out.find("sim: scene=Level001 frames=30"), std::string::npos) << c.name << ": " << out;
  }

}

}  // namespace
}  // namespace mf::test
