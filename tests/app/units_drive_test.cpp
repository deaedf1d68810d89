// Summon, drag and merge through the driver's pointer events on the real levels, the
// showcase of the first merge, and a relaunch that rebuilds the placement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/DriverProcess.h"

namespace mf::test {
namespace {

namespace fs = std::filesystem;

// Holds one data directory per test. Every Launch() in a test points at it, so a second driver
// process can read what the first one stored, and TearDown removes it.
class UnitsDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the trailing X's in place, so it needs this writable string; dir_ takes
    // the finished name only afterwards.
    std::string pattern = (fs::temp_directory_path() / "mf-units-drive-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  DriverProcess Launch() { return DriverProcess({"drive", "--data-dir", dir_.string(), "--seed", "3"}); }
  static nlohmann::json Units(DriverProcess& d) { return d.Ask(std::string(R"({"op":"find","component":"PlayerController"})"))["entities"]; }
  // Sends one phase at the given screen point, shifted by dy in y, then runs a frame so that each
  // phase gets a frame of its own before the next is sent.
  static void Pointer(DriverProcess& d, const char* phase, const nlohmann::json& screen, float dy = 0) {
    d.Ask(nlohmann::json{{"op", "pointer"}, {"phase", phase}, {"x", screen[0]}, {"y", screen[1].get<float>() + dy}});
    d.Ask(std::string(R"({"op":"frames","n":1})"));
  }
  fs::path dir_;
};

TEST_F(UnitsDriveTest, SummonDragMergeShowcaseAndRelaunch) {
  {
    // The inner scope ends the first driver's lifetime before the relaunch below opens the same
    // directory.
    DriverProcess d = Launch();
    d.Ask(std::string(R"({"op":"frames","n":3})"));
    d.Ask(std::string(R"({"op":"setpref","key":"Gold","type":"int","value":1000})"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.Ask(std::string(R"({"op":"tap","path":"UpgradePanel/Summon"})"))["ok"]);
    nlohmann::json units = Units(d);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(d.Ask(std::string(R"({"op":"pref","key":"UnitUnlocked2","type":"int"})"))["value"], 0);
    // Lift the unit of slot 1 and drop it on the unit of slot 0.
    Pointer(d, "down", units[1]["screen"], 20);
    EXPECT_NE(d.Ask(std::string(R"({"op":"get","component":"PickupController","field":"currentPickedUpUnit"})"))["value"], nullptr);
    Pointer(d, "move", units[0]["screen"]);
    Pointer(d, "up", units[0]["screen"]);
    d.Ask(std::string(R"({"op":"frames","n":1})"));
    units = Units(d);
    ASSERT_EQ(units.size(), 2u);
    // Takes no order from "find": if neither unit has the merged name this picks units[1], and the
    // next check reports its name.
    const nlohmann::json& merged = units[0]["name"] == "Warrior2 (copy)" ? units[0] : units[1];
    EXPECT_EQ(merged["name"], "Warrior2 (copy)");
    EXPECT_EQ(merged["position"], (nlohmann::json{-4.4f, 0.0f, -4.6f}));  // the partner's slot
    EXPECT_EQ(d.Ask(std::string(R"({"op":"pref","key":"UnitUnlocked2","type":"int"})"))["value"], 1);
    EXPECT_EQ(d.Ask(std::string(R"({"op":"get","component":"Keldrin::CameraController","field":"showing"})"))["value"], true);
    EXPECT_EQ(d.Ask(std::string(R"({"op":"get","component":"PickupController","field":"disabled"})"))["value"], true);
    // Long enough for the showcase to end, which must clear both flags and put the camera back.
    d.Ask(std::string(R"({"op":"frames","n":900})"));
    EXPECT_EQ(d.Ask(std::string(R"({"op":"get","component":"Keldrin::CameraController","field":"showing"})"))["value"], false);
    EXPECT_EQ(d.Ask(std::string(R"({"op":"get","component":"PickupController","field":"disabled"})"))["value"], false);
    EXPECT_EQ(d.Ask(std::string(R"({"op":"entity","path":"Main Camera"})"))["position"], (nlohmann::json{0.0f, 24.0f, -15.0f}));
    d.Ask(std::string(R"({"op":"quit"})"));
  }
  // Nothing is summoned in this run, so both units must come from the data the first run left
  // behind.
  DriverProcess again = Launch();
  again.Ask(std::string(R"({"op":"frames","n":3})"));
  const nlohmann::json units = Units(again);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0]["name"], "Warrior2 (copy)");
  EXPECT_EQ(units[1]["name"], "Warrior1 (copy)");
  EXPECT_EQ(units[1]["position"], (nlohmann::json{0.0f, 0.0f, -4.6f}));
}

}  // namespace
}  // namespace mf::test
