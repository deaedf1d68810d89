// Designer data of the units that could never work is refused at load, with file and field.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/data/AssetDatabase.h"
#include "tests/game/units/UnitsFixture.h"

namespace mf::test {
namespace {

// Writes scenes, templates and configs as JSON into the test's asset folder, starts the engine on
// them and loads each by name. A refused config comes back null and a refused scene makes the load
// return false, and in both cases the error log must name the file and the field or rule. The
// files are written before Start, so the started engine finds them.
class UnitDataRulesTest : public UnitsTest {
 protected:
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir_ / "assets" / rel).parent_path());
    std::ofstream(dir_ / "assets" / rel) << text;
  }
  // Both fragments must stand in the same line, so a path from one error and a field from another
  // do not add up to a match.
  bool ErrorMentions(const std::string& a, const std::string& b) {
    for (const std::string& line : ErrorLines())
      if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
  }
  // Each slot is a child of Board and names itself as both spot point and content. Slots(2) refers
  // to Board/Spot0 and Board/Spot1, with a comma before every entry but the first to keep the JSON
  // valid.
  static std::string Slots(int n) {
    std::string entities, refs;
    for (int i = 0; i < n; ++i) {
      const std::string name = "Spot" + std::to_string(i);
      entities += std::string(i ? "," : "") + R"({"name": ")" + name +
                  R"(", "components": [{"type": "PlayerSpot", "spotPoint": {"entity": "Board/)" + name +
                  R"("}, "content": {"entity": "Board/)" + name + R"("}}]})";
      refs += std::string(i ? "," : "") + R"({"entity": "Board/)" + name + R"("})";
    }
    return R"({"entities": [{"name": "Board", "components": [{"type": "PlayerSpotManager",
      "allPlayers": {"asset": "All"}, "playerSpots": [)" + refs + R"(]}], "children": [)" + entities + "]}]}";
  }
};

TEST_F(UnitDataRulesTest, RefusesWhatCouldNeverWork) {
  // The slot scenes refer to All, which refers to Unit1, so the slot count is all that differs
  // between them.
  Write("templates/Unit1.json", R"({"name": "Unit1", "components": [{"type": "PlayerController", "id": 1}]})");
  Write("config/All.json", R"({"type": "TemplateListObj", "objs": [{"template": "Unit1"}]})");
  Write("config/NoSummons.json", R"({"type": "SummonSettingsObj", "unitToSummon": []})");
  Write("scenes/Slots99.json", Slots(99));
  Write("scenes/Slots100.json", Slots(100));
  Write("scenes/HighPickup.json", R"({"entities": [{"name": "P", "components": [
    {"type": "PickupController", "pickupHeight": 3.0}]}]})");
  // Two bad fields in one scene: both must be reported, not just the first one found.
  Write("scenes/StuckCamera.json", R"({"entities": [{"name": "C", "components": [
    {"type": "Keldrin::CameraController", "stoppingDistance": 0, "mergeCamMoveSpeed": -1}]}]})");
  Start();
  auto* db = engine_->Find<AssetDatabase>();
  EXPECT_EQ(db->Config("NoSummons"), nullptr);
  EXPECT_TRUE(ErrorMentions("config/NoSummons.json", "/unitToSummon"));
  EXPECT_TRUE(world().LoadSceneNow("Slots99"));
  EXPECT_FALSE(world().LoadSceneNow("Slots100"));
  EXPECT_TRUE(ErrorMentions("scenes/Slots100.json", "at most 99 slots"));
  EXPECT_FALSE(world().LoadSceneNow("HighPickup"));
  EXPECT_TRUE(ErrorMentions("scenes/HighPickup.json", "pickupHeight"));
  EXPECT_FALSE(world().LoadSceneNow("StuckCamera"));
  EXPECT_TRUE(ErrorMentions("scenes/StuckCamera.json", "stoppingDistance"));
  EXPECT_TRUE(ErrorMentions("scenes/StuckCamera.json", "mergeCamMoveSpeed"));
}

}  // namespace
}  // namespace mf::test
