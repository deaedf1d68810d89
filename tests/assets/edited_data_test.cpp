// The shipped designer data with one value changed the way a designer might get it wrong:
// each change loads no more, with the file and the JSON path of the value, instead of
// playing wrongly without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/AssetDatabase.h"
#include "tests/game/GameFixture.h"
#include "tests/support/CaseName.h"

namespace mf::test {
namespace {

namespace fs = std::filesystem;

// One change to one file. The value is JSON text, so a string carries its own quotes inside the
// C++ literal, and a null pointer, which removes the member, is not the same as the text "null". A
// slash within a key is written ~1 in the pointer: Playfield~1Gate is the key Playfield/Gate.
struct Edit {
  const char* file;     // relative to the assets folder
  const char* pointer;  // JSON pointer of the value in that file
  const char* value;    // JSON text of the new value; null removes it
};

// The file named in the expected line need not be the edited one. A bad value in
// config/StageGoalMultiplier.json, for example, is reported at templates/HUD.json, whose field
// uses it.
struct EditCase {
  const char* label;
  std::vector<Edit> edits;
  const char* expected;  // "<file>: <text>": a line of that file holding the text
};

// Start has to run on the edited copy before Errors is called, because Errors asks the running
// engine for its asset database.
class EditedDataTest : public GameTest {
 protected:
  // A copy of the shipped assets with the edits made.
  fs::path EditedCopy(const std::vector<Edit>& edits) {
    // The folder name is fixed and the copy does not overwrite, so a second call in the same test
    // would throw on the files already there.
    const fs::path copy = dir_ / "edited";
    fs::copy(fs::path(MF_SOURCE_DIR) / "assets", copy, fs::copy_options::recursive);
    for (const Edit& e : edits) {
      nlohmann::json doc;
      // The temporary stream is closed at the end of this statement, before the same file is
      // opened for writing below. Each edit reads the file afresh, so several edits to one file
      // add up.
      std::ifstream(copy / e.file) >> doc;
      const nlohmann::json::json_pointer at(e.pointer);
      if (e.value) {
        // Indexing with a pointer creates a key that is not there yet, which is how a misspelt key
        // gets into a file.
        doc[at] = nlohmann::json::parse(e.value);
      } else {
        // Erasing by name works for members of an object; on an array element the library would
        // throw.
        doc[at.parent_pointer()].erase(at.back());
      }
      std::ofstream(copy / e.file) << doc.dump(2);
    }
    return copy;
  }
  // The error lines of loading that file (and what it uses).
  std::vector<std::string> Errors(const std::string& file) {
    AssetDatabase& db = *engine_->Find<AssetDatabase>();
    // The database looks assets up by bare name: config/Wave1.json splits into the name Wave1 and
    // the folder config, which picks the call below.
    const std::string name = fs::path(file).stem().string();
    const std::string folder = fs::path(file).parent_path().string();
    // A scene inspection returns its error lines directly. For templates and configs the lookup
    // itself triggers the load, and the lines are then taken from ErrorLines().
    if (folder == "scenes") return db.InspectScene(name, nullptr);
    if (folder == "templates") {
      // Broken data must also yield no object, so nothing can go on with half-read values.
      EXPECT_EQ(db.Template(name), nullptr);
    } else if (folder == "config") {
      EXPECT_EQ(db.Config(name), nullptr);
    }
    return ErrorLines();
  }
};

// The parameter is added in a class of its own, so the plain TEST_F below can use EditedDataTest
// without one.
class EditTest : public EditedDataTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTest, IsADataErrorAtItsPath) {
  const EditCase& c = GetParam();
  Start(true, EditedCopy(c.edits));
  const std::string expected = c.expected;
  // Splits at the first colon and space: "config/Wave1.json: /spawnInterval: expected ..." gives
  // the file config/Wave1.json and the text from /spawnInterval on. The 2 skips the separator, and
  // an expected line without one would make the next substr throw.
  const std::string file = expected.substr(0, expected.find(": "));
  const std::string text = expected.substr(file.size() + 2);
  const std::vector<std::string> errors = Errors(file);  // the file the error belongs to
  // The file must open the line, while the text may stand anywhere after it. Expected texts can
  // therefore be cut short, and further errors in the list do no harm.
  const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& l) {
    return l.rfind(file + ": ", 0) == 0 && l.find(text) != std::string::npos;
  });
  std::ostringstream all;
  for (const std::string& l : errors) all << l << "\n";
  EXPECT_TRUE(found) << "expected a line of " << file << " holding " << text << "\n" << all.str();
}

const char* const kWarriorWeapon = "/components/7";
const char* const kLevelManager = "/entities/0/set/LevelManager/LevelManager";

// Each label becomes part of a test name and so has to be unique. Some rows try both ends of a
// range, such as the throw speeds 0 and 1e30. Others break a rule that depends on more than the
// value itself: a spawn interval of 0.02 is refused because it has to last at least a frame after
// the rate upgrades too, and a next level because it names the scene it stands in.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditTest,
    ::testing::Values(
        EditCase{"spawn interval below a frame", {{"config/Wave1.json", "/spawnInterval", "1e-7"}},
                 "config/Wave1.json: /spawnInterval: expected an interval that stays at least one frame"},
        EditCase{"spawn interval a frame only before the rate upgrades",
                 {{"config/Wave1.json", "/spawnInterval", "0.02"}},
                 "config/Wave1.json: /spawnInterval: expected an interval that stays at least one frame"},
        EditCase{"spawn interval left out", {{"config/Wave1.json", "/spawnInterval", nullptr}},
                 "config/Wave1.json: /spawnInterval: expected the field \"spawnInterval\""},
        EditCase{"game speed beyond the engine's bound", {{"config/BaseUpgradeValues.json", "/clockPowerValues/8", "1e30"}},
                 "config/BaseUpgradeValues.json: /clockPowerValues: expected game speed multipliers above 0, at most 100"},
        EditCase{"game speed of 0", {{"config/BaseUpgradeValues.json", "/clockPowerValues/0", "0"}},
                 "config/BaseUpgradeValues.json: /clockPowerValues: expected game speed multipliers above 0"},
        EditCase{"attack interval of 0", {{"templates/Warrior1.json", "/components/7/attackInterval", "0"}},
                 "templates/Warrior1.json: /components/7/attackInterval: expected seconds above 0"},
        EditCase{"throw speed of 0", {{"templates/Warrior1.json", "/components/7/throwSpeed", "0"}},
                 "templates/Warrior1.json: /components/7/throwSpeed: expected world units per second above 0"},
        EditCase{"throw speed of 1e30", {{"templates/Warrior1.json", "/components/7/throwSpeed", "1e30"}},
                 "templates/Warrior1.json: /components/7/throwSpeed: expected world units per second above 0, at most 50"},
        EditCase{"summoning an enemy", {{"config/SummonSettings.json", "/unitToSummon/0", R"({"template": "EnemyNormal"})"}},
                 "config/SummonSettings.json: /unitToSummon: expected unit templates, each with a PlayerController"},
        EditCase{"a roster naming an enemy", {{"config/AllPlayers.json", "/objs/0", R"({"template": "EnemyNormal"})"}},
                 "config/AllPlayers.json: /objs: expected unit templates, each with a PlayerController"},
        EditCase{"a kill taking gold", {{"templates/EnemyNormal.json", "/params/gold", "-5"}},
                 "templates/EnemyNormal.json: /params/gold: expected an amount of 0 or more"},
        EditCase{"a free summon", {{"config/Level001Costs.json", "/playerUpgradeCosts/0", "0"}},
                 "config/Level001Costs.json: /playerUpgradeCosts: expected prices above 0"},
        EditCase{"a paying diamond upgrade", {{"config/BaseUpgradeCosts.json", "/incomeUpgradeCosts/0", "-3"}},
                 "config/BaseUpgradeCosts.json: /incomeUpgradeCosts: expected diamond prices above 0"},
        EditCase{"a stage goal multiplier of 0", {{"config/StageGoalMultiplier.json", "/values/0", "0"}},
                 "templates/HUD.json: /multiplier: expected goal multipliers that leave every scaled goal at 1 or more"},
        EditCase{"a win panel that never opens", {{"scenes/Level001.json", "/entities/0/set/LevelManager/LevelManager/winCanvasDelay", "1e30"}},
                 "scenes/Level001.json: /entities/0/set/LevelManager/LevelManager/winCanvasDelay: expected seconds, 0 to 3600"},
        EditCase{"the next level is the boot scene", {{"scenes/Level001.json", "/entities/0/set/LevelManager/LevelManager/nextLevelName", R"("Boot")"}},
                 "scenes/Level001.json: /entities/0/set/LevelManager/LevelManager/nextLevelName: expected a level scene, not the boot scene"},
        EditCase{"the next level is the level itself", {{"scenes/Level003.json", "/entities/0/set/LevelManager/LevelManager/nextLevelName", R"("Level003")"}},
                 "scenes/Level003.json: /entities/0/set/LevelManager/LevelManager/nextLevelName: expected another scene than this one"},
        EditCase{"a server address of another scheme", {{"config/VelmConfig.json", "/serverUrl", R"("file:///etc/passwd")"}},
                 "config/VelmConfig.json: /serverUrl: expected \"\" (no server) or an http or https address"},
        EditCase{"a server address with a line break", {{"config/VelmConfig.json", "/serverUrl", R"("https://a.example/\r\nX: y")"}},
                 "config/VelmConfig.json: /serverUrl: expected \"\" (no server) or an http or https address"},
        EditCase{"an animation event misspelt", {{"config/WarriorAnimator.json", "/events/1/operation", R"("ThrowProjectil")"}},
                 "templates/Warrior1.json: /components/5/controller: expected a controller whose events name operations"}),
    LabelName());

// Two broken files in one run: each is listed with its own lines, neither hides the other.
TEST_F(EditedDataTest, CheckListsTheErrorsOfEveryFileInOneRun) {
  // Three files are broken in one copy: two configs get a string where a number belongs, and a
  // scene gets a key that does not exist.
  Start(true, EditedCopy({{"config/Wave1.json", "/spawnInterval", R"("slow")"},
                          {"scenes/Level003.json", "/entities/0/set/Playfield~1Gate/transfrom", "{}"},
                          {"config/Level001Costs.json", "/playerUpgradeCosts/0", R"("cheap")"}}));
  // Nothing is loaded by name here; this one call has to find all three by itself.
  const std::vector<std::string> errors = engine_->Find<AssetDatabase>()->CheckAll();
  std::ostringstream all;
  for (const std::string& l : errors) all << l << "\n";
  const std::vector<std::string> expected = {
      "config/Level001Costs.json: /playerUpgradeCosts/0: expected an integer, found a string",
      "config/Wave1.json: /spawnInterval: expected a number, found a string",
      "scenes/Level003.json: /entities/0/set/Playfield~1Gate/transfrom: unknown key \"transfrom\"",
  };
  // Each line has to appear exactly once, so an error repeated for a second user of the same
  // config fails too. Three lines found once each, together with a total of three, leave no room
  // for any other.
  for (const std::string& e : expected)
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [&](const std::string& l) { return l.rfind(e, 0) == 0; }), 1)
        << e << "\n" << all.str();
  EXPECT_EQ(errors.size(), expected.size()) << all.str();  // no follow-on lines at the files that use them
}

}  // namespace
}  // namespace mf::test
