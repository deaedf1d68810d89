// The settings panel and the debug panel through the real program: a switched-off sound stays
// off after a relaunch, and the free-currency buttons show only in a developer run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/app/DriverProcess.h"

namespace mf::test {
namespace {

using nlohmann::json;

// Every test has a data folder of its own, so preferences saved by one test cannot reach another.
// Within a test each Launch gets that same folder, which is what makes a second Launch a relaunch.
class SettingsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/mf-e2e-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::unique_ptr<DriverProcess> Launch(bool developer = false) {
    std::vector<std::string> args{"drive", "--data-dir", dir_.string(), "--seed", "11"};
    if (developer) args.push_back("--dev");
    auto d = std::make_unique<DriverProcess>(args);
    EXPECT_TRUE(d->running());
    return d;
  }
  // Sends one command and returns the reply even when the check fails, so the test goes on.
  // is_object comes first because value() throws on any other kind of JSON.
  static json Ok(DriverProcess& d, const json& cmd) {
    json a = d.Ask(cmd);
    EXPECT_TRUE(a.is_object() && a.value("ok", false)) << cmd.dump() << " -> " << a.dump();
    return a;
  }
  static bool Active(DriverProcess& d, const std::string& path) {
    return Ok(d, {{"op", "entity"}, {"path", path}})["activeInHierarchy"].get<bool>();
  }

  std::filesystem::path dir_;
};

TEST_F(SettingsPanelTest, SoundSwitchedOffStaysOffAfterARelaunch) {
  {
    // This block finishes the first run and destroys its handle before the second Launch uses the
    // folder.
    auto d = Launch();
    Ok(*d, {{"op", "frames"}, {"n", 5}});
    EXPECT_FALSE(Active(*d, "SettingsCanvas/Panel/SoundButton/Off"));
    Ok(*d, {{"op", "tap"}, {"path", "SettingsCanvas/Panel/SoundButton"}});
    EXPECT_TRUE(Active(*d, "SettingsCanvas/Panel/SoundButton/Off"));
    EXPECT_EQ(Ok(*d, {{"op", "pref"}, {"key", "SoundDisabled"}, {"type", "int"}})["value"], 1);
    EXPECT_EQ(d->Finish(), 0);
  }
  auto d = Launch();
  Ok(*d, {{"op", "frames"}, {"n", 2}});
  EXPECT_TRUE(Active(*d, "SettingsCanvas/Panel/SoundButton/Off"));
  // A switch nobody touched must not come back as off.
  EXPECT_FALSE(Active(*d, "SettingsCanvas/Panel/VibrationButton/Off"));
}

TEST_F(SettingsPanelTest, FreeCurrencyShowsOnlyInADeveloperRun) {
  for (const bool developer : {false, true}) {
    SCOPED_TRACE(developer);
    auto d = Launch(developer);
    Ok(*d, {{"op", "frames"}, {"n", 5}});
    EXPECT_EQ(Active(*d, "DebugCanvas/Content/FreeCurrency/AddGold"), developer);
    if (developer) {
      // Only the difference counts: starting from 250, the tap must leave 100250.
      const int gold = Ok(*d, {{"op", "pref"}, {"key", "Gold"}, {"type", "int"}})["value"];
      Ok(*d, {{"op", "tap"}, {"path", "DebugCanvas/Content/FreeCurrency/AddGold"}});
      EXPECT_EQ(Ok(*d, {{"op", "pref"}, {"key", "Gold"}, {"type", "int"}})["value"], gold + 100000);
    }
    EXPECT_EQ(d->Finish(), 0);
  }
}

}  // namespace
}  // namespace mf::test
