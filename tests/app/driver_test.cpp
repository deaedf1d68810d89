// The automation driver end to end: the real program on a small test scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/app/DriverProcess.h"

namespace mf::test {
namespace {

using nlohmann::json;

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mf-driver-XXXXXX";
    dir_ = mkdtemp(tmpl);
    driver_ = std::make_unique<DriverProcess>(std::vector<std::string>{
        "drive", "--data-dir", dir_.string(), "--assets", std::string(MF_SOURCE_DIR) + "/tests/app/assets",
        "--scene", "DriverTest", "--seed", "5"});
    ASSERT_TRUE(driver_->running());
  }
  void TearDown() override {
    driver_.reset();
    std::filesystem::remove_all(dir_);
  }
  json Ask(const json& cmd) {
    json a = driver_->Ask(cmd);
    EXPECT_TRUE(a.is_object()) << cmd.dump();
    return a;
  }
  json Ok(const json& cmd) {
    json a = Ask(cmd);
    EXPECT_EQ(a.value("ok", false), true) << cmd.dump() << " -> " << a.dump();
    return a;
  }
  std::filesystem::path dir_;
  std::unique_ptr<DriverProcess> driver_;
};

TEST_F(DriverTest, FramesTapGetFindPrefsCallAndLog) {
  json s = Ok({{"op", "frames"}, {"n", 3}});
  EXPECT_EQ(s["frame"], 3);
  EXPECT_EQ(s["scene"], "DriverTest");
  EXPECT_NEAR(s["realtime"].get<double>(), 3.0 / 60, 1e-9);
  EXPECT_EQ(Ok({{"op", "state"}})["frame"], 3);

  // A tap presses and releases on the button: its click binding plays the sound.
  EXPECT_EQ(Ok({{"op", "tap"}, {"path", "Canvas/PlayButton"}})["frames"], 2);
  EXPECT_EQ(Ok({{"op", "get"}, {"path", "Speaker"}, {"field", "playCount"}})["value"], 1);
  Ok({{"op", "call"}, {"path", "Speaker"}, {"method", "Play"}});
  EXPECT_EQ(Ok({{"op", "get"}, {"component", "AudioSource"}, {"field", "playCount"}})["value"], 2);

  // Dotted field paths follow references.
  EXPECT_EQ(Ok({{"op", "get"}, {"path", "Canvas/List"}, {"field", "content.sizeDelta"}})["value"], json({600, 1200}));
  EXPECT_EQ(Ok({{"op", "get"}, {"path", "Canvas/PlayButton/Label"}, {"type", "Text"}, {"field", "text"}})["value"],
            "Play");

  // find lists every carrier in scene order, with paths that can be sent back.
  json found = Ok({{"op", "find"}, {"component", "MeshRenderer"}})["entities"];
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]["path"], "Crate");
  EXPECT_EQ(found[1]["path"], "Crate#1");
  EXPECT_EQ(found[1]["position"], json({2.0, 0.0, 0.0}));
  EXPECT_TRUE(found[0]["screen"].is_array());
  EXPECT_EQ(Ok({{"op", "entity"}, {"path", "Crate#1"}})["components"], json({"MeshRenderer"}));

  // The store through pref / setpref.
  json missing = Ok({{"op", "pref"}, {"key", "Gold"}, {"type", "int"}});
  EXPECT_EQ(missing["value"], 0);
  EXPECT_EQ(missing["exists"], false);
  Ok({{"op", "setpref"}, {"key", "Gold"}, {"type", "int"}, {"value", 77}});
  json gold = Ok({{"op", "pref"}, {"key", "Gold"}, {"type", "int"}});
  EXPECT_EQ(gold["value"], 77);
  EXPECT_EQ(gold["exists"], true);
  EXPECT_EQ(Ok({{"op", "pref"}, {"key", "Gold"}, {"type", "string"}})["exists"], false);

  // The log reads back with a cursor.
  json log = Ok({{"op", "log"}});
  EXPECT_TRUE(log["lines"].is_array());
  const int next = log["next"].get<int>();
  EXPECT_TRUE(Ok({{"op", "log"}, {"since", next}})["lines"].empty());
}

TEST_F(DriverTest, BadCommandsGetErrorAnswersAndTheGameGoesOn) {
  struct Case {
    std::string line;
    std::string errorPart;
  };
  const Case cases[] = {
      {"{not json", "malformed line"},
      {"[1, 2]", "must be a JSON object"},
      {R"({"op": "fly"})", "unknown op"},
      {R"({"op": "frames", "n": -1})", "whole number"},
      {R"({"op": "get", "path": "Canvas/Nope", "field": "text"})", "no entity at path"},
      {R"({"op": "get", "path": "Speaker", "field": "pitch"})", "has \"pitch\""},
      {R"({"op": "get", "path": "Canvas/List", "field": "content.colour"})", "no field \"colour\""},
      {R"({"op": "tap", "path": "Speaker"})", "not an active element with a button"},
      {R"({"op": "pref", "key": "Gold", "type": "double"})", "must be int, float or string"},
      {R"({"op": "call", "static": "Nobody.Nothing"})", "no static operation"},
      {R"({"op": "screenshot", "file": "/tmp/x.png"})", "--window"},
  };
  for (const Case& c : cases) {
    json a = driver_->Ask(c.line);
    ASSERT_TRUE(a.is_object()) << c.line;
    EXPECT_EQ(a["ok"], false) << c.line;
    EXPECT_NE(a.value("error", "").find(c.errorPart), std::string::npos) << c.line << " -> " << a.dump();
  }
  EXPECT_EQ(Ok({{"op", "frames"}, {"n", 1}})["frame"], 1);
}

// Far more lines than the log keeps in memory: `log` still counts from the first line ever
// written, and a cursor still finds the newest.
TEST_F(DriverTest, LogIndicesGoOnPastTheLinesKeptInMemory) {
  const int calls = 110;  // 99 "reset" lines each
  for (int i = 0; i < calls; ++i) Ok({{"op", "call"}, {"static", "SaveManager.ResetPlayerSpots"}});
  json all = Ok({{"op", "log"}});
  const size_t next = all["next"].get<size_t>();
  EXPECT_GE(next, size_t(calls) * 99);
  EXPECT_LT(all["lines"].size(), next) << "every line is still held in memory";
  json last = Ok({{"op", "log"}, {"since", next - 1}});
  EXPECT_EQ(last["lines"], json({"reset"}));
  EXPECT_EQ(last["next"], next);
}

TEST_F(DriverTest, QuitCommitsTheStore) {
  Ok({{"op", "setpref"}, {"key", "Kept"}, {"type", "string"}, {"value", "yes"}});
  Ok({{"op", "app"}, {"event", "quit"}});
  EXPECT_EQ(driver_->Finish(), 0);
  DriverProcess again({"drive", "--data-dir", dir_.string(), "--assets",
                       std::string(MF_SOURCE_DIR) + "/tests/app/assets", "--scene", "DriverTest"});
  json v = again.Ask(json{{"op", "pref"}, {"key", "Kept"}, {"type", "string"}});
  EXPECT_EQ(v["value"], "yes");
}

}  // namespace
}  // namespace mf::test

namespace mf::test {
namespace {

TEST(PlayCommand, WithoutADisplaySaysSoInOneLineAndPointsToSimAndDrive) {
  char tmpl[] = "/tmp/mf-nodisplay-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(MF_BINARY_DIR) +
                          "/mergefront --data-dir " + dir.string() + " 2>&1 >/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("mergefront sim"), std::string::npos) << out;
  EXPECT_NE(out.find("mergefront drive"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mf::test

#include <fstream>

namespace mf::test {
namespace {

// Runs the program with `args`; its exit status and everything it wrote.
std::pair<int, std::string> RunProgram(const std::string& args) {
  const std::string cmd = std::string(MF_BINARY_DIR) + "/mergefront " + args + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? pclose(p) : -1;
  return {WEXITSTATUS(status), out};
}

TEST(CheckCommand, ListsEveryErrorWithFileAndPathAndFails) {
  char tmpl[] = "/tmp/mf-check-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "A.json") << R"({"entities": [{"name": "X", "components": [{"type": "Nope"}]}]})";
  std::ofstream(dir / "scenes" / "B.json") << R"({"entities": [{"name": "Y", "layer": "high"}]})";
  auto [status, out] = RunProgram("check " + dir.string());
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("scenes/A.json: /entities/0/components/0/type"), std::string::npos) << out;
  EXPECT_NE(out.find("scenes/B.json: /entities/0/layer"), std::string::npos) << out;
  auto [okStatus, okOut] = RunProgram("check");  // the game's own data
  EXPECT_EQ(okStatus, 0) << okOut;
  std::filesystem::remove_all(dir);
}

TEST(SimCommand, RunsTheGameHeadlessAndSumsUpInOneLine) {
  char tmpl[] = "/tmp/mf-sim-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  auto [status, out] = RunProgram("sim --frames 120 --seed 3 --data-dir " + dir.string() + " 2>/dev/null");
  EXPECT_EQ(status, 0) << out;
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

}  // namespace
}  // namespace mf::test
