// A new player's first level through the automation driver and the real program: the
// first-summon hint until the first summon, the merge tutorial once two equal units stand,
// its end at the merge, and no tutorial again after a relaunch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/DriverProcess.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

using nlohmann::json;

constexpr const char* kHint = "BuyWarriorTutCanvas/Content";
constexpr const char* kOverlay = "MergeTutorial/Content";
constexpr const char* kHand = "MergeTutorial/Hand";

class FirstLevelTest : public ::testing::Test {
 protected:
  std::unique_ptr<DriverProcess> Launch() {
    auto d = std::make_unique<DriverProcess>(
        std::vector<std::string>{"drive", "--data-dir", dir_.Path().string(), "--seed", "11"});
    EXPECT_TRUE(d->running());
    return d;
  }
  static json Ok(DriverProcess& d, const json& cmd) { return d.AskOk(cmd); }
  static json Frames(DriverProcess& d, int n) { return Ok(d, {{"op", "frames"}, {"n", n}}); }
  static bool Active(DriverProcess& d, const std::string& path) {
    return Ok(d, {{"op", "entity"}, {"path", path}})["activeInHierarchy"].get<bool>();
  }
  static int Pref(DriverProcess& d, const std::string& key) {
    return Ok(d, {{"op", "pref"}, {"key", key}, {"type", "int"}})["value"].get<int>();
  }
  static json Tut(DriverProcess& d, const std::string& field) {
    return Ok(d, {{"op", "get"}, {"component", "MergeTut"}, {"field", field}})["value"];
  }
  static void Summon(DriverProcess& d) { Ok(d, {{"op", "tap"}, {"path", "UpgradePanel/Summon"}}); }
  static void Pointer(DriverProcess& d, const char* phase, const json& screen, float dy = 0) {
    Ok(d, {{"op", "pointer"}, {"phase", phase}, {"x", screen[0]}, {"y", screen[1].get<float>() + dy}});
    Frames(d, 1);
  }
  /// Frames enough for the tutorial's start delay, plus a few.
  static int PastStartDelay(DriverProcess& d) { return int(Tut(d, "startDelay").get<double>() * 60) + 3; }

  TempDir dir_;
};

TEST_F(FirstLevelTest, HintThenMergeTutorialUntilTheMergeAndNeverAgain) {
  {
    auto d = Launch();
    ASSERT_EQ(Frames(*d, 2)["scene"], "Level001");
    EXPECT_TRUE(Active(*d, kHint));
    EXPECT_FALSE(Active(*d, kOverlay));

    // The first summon (the starting gold pays it) takes the hint away for good.
    Summon(*d);
    EXPECT_FALSE(Active(*d, kHint));
    EXPECT_EQ(Pref(*d, "UpgradeTutShowed"), 1);
    EXPECT_EQ(Pref(*d, "MergeTutDone"), 0);  // one unit: nothing to merge

    // A second equal unit starts the tutorial: stored at once, shown after its delay with the
    // hand on the first unit of the pair.
    Ok(*d, {{"op", "setpref"}, {"key", "Gold"}, {"type", "int"}, {"value", 500}});
    Summon(*d);
    EXPECT_EQ(Pref(*d, "MergeTutDone"), 1);
    EXPECT_FALSE(Active(*d, kOverlay));
    Frames(*d, PastStartDelay(*d));
    EXPECT_TRUE(Active(*d, kOverlay));
    EXPECT_TRUE(Active(*d, kHand));
    const json a = Ok(*d, {{"op", "entity"}, {"path", Tut(*d, "targetA")["path"]}});
    const json b = Ok(*d, {{"op", "entity"}, {"path", Tut(*d, "targetB")["path"]}});
    const json hand = Ok(*d, {{"op", "entity"}, {"path", kHand}})["position"];
    EXPECT_NEAR(hand[0].get<double>(), a["screen"][0].get<double>(), 0.5);
    EXPECT_NEAR(hand[1].get<double>(), a["screen"][1].get<double>(), 0.5);

    // Following the hand: the merge hides the tutorial at once.
    Pointer(*d, "down", a["screen"], 20);
    Pointer(*d, "move", b["screen"]);
    Pointer(*d, "up", b["screen"]);
    EXPECT_EQ(Ok(*d, {{"op", "find"}, {"component", "PlayerController"}})["entities"].size(), 1u);
    EXPECT_FALSE(Active(*d, kOverlay));
    EXPECT_FALSE(Active(*d, kHand));
    Frames(*d, 300);
    EXPECT_FALSE(Active(*d, kOverlay));
    Ok(*d, {{"op", "app"}, {"event", "quit"}});
    EXPECT_EQ(d->Finish(), 0);
  }

  // After a relaunch: no hint, and a new pair with free slots left shows no tutorial.
  auto d = Launch();
  ASSERT_EQ(Frames(*d, 2)["scene"], "Level001");
  EXPECT_FALSE(Active(*d, kHint));
  Ok(*d, {{"op", "setpref"}, {"key", "Gold"}, {"type", "int"}, {"value", 500}});
  Summon(*d);
  Summon(*d);
  EXPECT_EQ(Ok(*d, {{"op", "find"}, {"component", "PlayerController"}})["entities"].size(), 3u);
  Frames(*d, PastStartDelay(*d));
  EXPECT_FALSE(Active(*d, kOverlay));
  EXPECT_FALSE(Active(*d, kHand));
  EXPECT_EQ(Tut(*d, "targetA"), nullptr);  // the pair search never ran
}

}  // namespace
}  // namespace mf::test
