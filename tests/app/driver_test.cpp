// The automation driver end to end: the real program on a small test scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/app/DriverTestScene.h"

namespace mf::test {
namespace {

using nlohmann::json;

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
  EXPECT_EQ(found[0]["screenRect"], nullptr);
  EXPECT_EQ(found[0]["activeInHierarchy"], true);
  EXPECT_EQ(Ok({{"op", "entity"}, {"path", "Crate#1"}})["components"], json({"MeshRenderer"}));

  // Interface elements are where their rectangle is (screen pixels, origin bottom left);
  // one under a hidden parent is active itself but not in the hierarchy, and not laid out.
  json labels = Ok({{"op", "find"}, {"component", "Text"}})["entities"];
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0]["path"], "Canvas/PlayButton/Label");
  EXPECT_EQ(labels[0]["screenRect"], json({290.0, 810.0, 790.0, 1110.0}));  // its parent's, grown by its own 100
  EXPECT_EQ(labels[0]["screen"], nullptr);
  EXPECT_EQ(labels[1]["path"], "Canvas/Hidden/Note");
  EXPECT_EQ(labels[1]["active"], true);
  EXPECT_EQ(labels[1]["activeInHierarchy"], false);
  EXPECT_EQ(labels[1]["screenRect"], nullptr);
  json button = Ok({{"op", "entity"}, {"path", "Canvas/PlayButton"}});
  EXPECT_EQ(button["screenRect"], json({340.0, 860.0, 740.0, 1060.0}));
  EXPECT_EQ(button["screen"], nullptr);
  json canvas = Ok({{"op", "entity"}, {"path", "Canvas"}});  // a canvas spans the screen
  EXPECT_EQ(canvas["screenRect"], json({0.0, 0.0, 1080.0, 1920.0}));
  EXPECT_EQ(canvas["screen"], nullptr);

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
