// Broken designer data: every error names the file, the JSON path and what was expected,
// all errors of a file are reported, and a broken scene builds nothing.
#include <gtest/gtest.h>

#include "tests/platform/data/DataTestTypes.h"
#include "tests/support/CaseName.h"

namespace mf::test {
namespace {

// One row of the table below. The test writes `text` to `file`, and `otherText` to `otherFile`
// when given, then compares the complete error list, so `errors` must hold every line in the order
// the check gives it. A row with scenes/Bad.json is also built; rows for templates and config
// files are only checked.
struct BrokenFile {
  const char* label;
  const char* file;  // relative to the assets folder
  const char* text;
  std::vector<std::string> errors;  // exactly what CheckAll returns
  const char* otherFile = nullptr;  // a second file the first one uses
  const char* otherText = nullptr;
};

// A template holding a list of roots, A and B, instead of one named entity. It is sound by itself,
// so rows that store it as templates/Group.json expect errors only from the scene that uses it
// wrongly.
constexpr const char* kGroup = R"({"entities": [{"name": "A"}, {"name": "B"}]})";

// Paths in the errors are JSON pointers: array positions count from 0, so `label` of the first
// component of child B in entity A is /entities/0/children/0/components/0/label. A slash inside a
// key is written ~1, which turns the key Enemy/Bdy into Enemy~1Bdy, while the message text keeps
// the plain path. The rows lean on WriteBasics: Enemy carries a Probe, Enemy/Body a Marker, and
// Gun sits at Enemy/Body/Gun, so Enemy/Gun dangles. Renaming these there changes the errors
// expected here.
const BrokenFile kBroken[] = {
    {"unknown type", "scenes/Bad.json", R"({"entities": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/type: unknown component type "Nope")"}},
    {"unknown field", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Marker", "valeu": 3}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/valeu: unknown field "valeu" of Marker; valid fields: value)"}},
    {"unknown field lists the base fields too", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "ProbeBase", "x": 1}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/x: unknown field "x" of ProbeBase; valid fields: baseValue)"}},
    {"wrong JSON type", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "label": 5}]}]}]})",
     {"scenes/Bad.json: /entities/0/children/0/components/0/label: expected a string, found an integer"}},
    {"wrong element of a list", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Probe", "ids": [1, "two"]}]}]})",
     {"scenes/Bad.json: /entities/0/components/0/ids/1: expected an integer, found a string"}},
    {"dangling reference", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Probe", "target": {"entity": "A/Nowhere"}}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/target: no entity at path "A/Nowhere")"}},
    {"reference to an entity lacking the component", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Probe", "marker": {"entity": "B"}}]}, {"name": "B"}]})",
     {"scenes/Bad.json: /entities/0/components/0/marker: expected an entity with a Marker component"}},
    {"template reference inside a template starts at its root", "templates/Turret.json",
     R"({"name": "Turret", "components": [{"type": "Probe", "target": {"entity": "Barrel"}}], "children": [{"name": "Barrel"}]})",
     {R"(templates/Turret.json: /components/0/target: no entity at path "Barrel")"}},
    {"empty required list", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Wave", "weights": []}]}]})",
     {"scenes/Bad.json: /entities/0/components/0/weights: expected a non-empty list"}},
    {"required list left out", "scenes/Bad.json", R"({"entities": [{"name": "A", "components": [{"type": "Wave"}]}]})",
     {"scenes/Bad.json: /entities/0/components/0/weights: expected a non-empty list"}},
    {"unknown scene name", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Door", "nextScene": "Level999"}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/nextScene: no scene named "Level999")"}},
    {"broken rule", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Probe", "goal": 0}]}]})",
     {"scenes/Bad.json: /entities/0/components/0/goal: expected a positive goal"}},
    {"broken JSON syntax", "scenes/Bad.json", "{\"entities\": [\n  {\"name\": \"A\",}\n]}",
     {"scenes/Bad.json: /entities/0: line 2, column 16: syntax error while parsing object key - unexpected '}'; "
      "expected string literal"}},
    {"config of a non-config type", "config/Bad.json", R"({"type": "Marker", "value": 1})",
     {R"(config/Bad.json: /type: "Marker" is not a config asset type)"}},
    {"component of a config type", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Tuning"}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/type: "Tuning" is not a component type)"}},
    {"config that fails its own validation", "config/Bad.json", R"({"type": "Tuning", "costs": [3, 1]})",
     {"config/Bad.json: costs must not fall"}},
    {"unknown asset", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Probe", "tuning": {"asset": "Nope"}}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/tuning: no config asset named "Nope")"}},
    {"unknown template", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Probe", "prefab": {"template": "Nope"}}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/prefab: no template named "Nope")"}},
    {"template named unlike its file", "templates/Boss.json", R"({"name": "Bos"})",
     {R"(templates/Boss.json: /name: expected the template's file name "Boss", found "Bos")"}},
    {"entity keys", "scenes/Bad.json",
     R"({"entities": [{"layer": 32, "actve": true, "transform": {"position": [1, 2]}}], "extra": 1})",
     {R"(scenes/Bad.json: /extra: unknown key "extra"; a scene holds only "entities")",
      R"(scenes/Bad.json: /entities/0: expected the key "name" (a string))",
      "scenes/Bad.json: /entities/0/layer: expected a layer number from 0 to 31, found 32",
      "scenes/Bad.json: /entities/0/transform/position: expected an array of 3 numbers, found an array",
      R"(scenes/Bad.json: /entities/0/actve: unknown key "actve"; an entity has name, tag, layer, active, )"
      "transform, components, children"}},
    {"key given twice", "scenes/Bad.json", R"({"entities": [{"name": "A", "name": "B"}]})",
     {R"(scenes/Bad.json: /entities/0/name: the key "name" is given twice in this object)"}},
    // Placed templates: every changed path, component and field must exist.
    {"placed template unknown", "scenes/Bad.json", R"({"entities": [{"template": "Nope"}]})",
     {R"(scenes/Bad.json: /entities/0/template: no template named "Nope")"}},
    {"changed entity not in the template", "scenes/Bad.json",
     R"({"entities": [{"template": "Enemy", "set": {"Enemy/Bdy": {"active": false}}}]})",
     {R"(scenes/Bad.json: /entities/0/set/Enemy~1Bdy: no entity at path "Enemy/Bdy" in template "Enemy" )"
      R"((its paths start with "Enemy"))"}},
    {"changed component not on the entity", "scenes/Bad.json",
     R"({"entities": [{"template": "Enemy", "set": {"Enemy/Body": {"Probe": {"count": 1}}}}]})",
     {R"(scenes/Bad.json: /entities/0/set/Enemy~1Body/Probe: unknown key "Probe": neither an entity key )"
      "(name, tag, layer, active, transform) nor a component of this entity (it has Marker)"}},
    {"changed field that does not exist", "scenes/Bad.json",
     R"({"entities": [{"template": "Enemy", "set": {"Enemy/Body": {"Marker": {"valeu": 1}}}}]})",
     {R"(scenes/Bad.json: /entities/0/set/Enemy~1Body/Marker/valeu: unknown field "valeu" of Marker; )"
      "valid fields: value"}},
    {"changed value of a wrong JSON type", "scenes/Bad.json",
     R"({"entities": [{"template": "Enemy", "set": {"Enemy": {"Probe": {"count": "many", "enabled": 1}}}}]})",
     {"scenes/Bad.json: /entities/0/set/Enemy/Probe/enabled: expected a boolean, found an integer",
      "scenes/Bad.json: /entities/0/set/Enemy/Probe/count: expected an integer, found a string"}},
    {"changed value breaking a rule", "scenes/Bad.json",
     R"({"entities": [{"template": "Enemy", "set": {"Enemy": {"Probe": {"goal": 0}}}}]})",
     {"scenes/Bad.json: /entities/0/set/Enemy/Probe/goal: expected a positive goal"}},
    {"changed reference dangling", "scenes/Bad.json",
     R"({"entities": [{"template": "Enemy", "set": {"Enemy": {"Probe": {"target": {"entity": "Enemy/Gun"}}}}}]})",
     {R"(scenes/Bad.json: /entities/0/set/Enemy/Probe/target: no entity at path "Enemy/Gun")"}},
    {"changed component type", "scenes/Bad.json",
     R"({"entities": [{"template": "Enemy", "set": {"Enemy/Body": {"Marker": {"type": "Probe"}}}}]})",
     {"scenes/Bad.json: /entities/0/set/Enemy~1Body/Marker/type: a component's type cannot be changed"}},
    {"changes not an object", "scenes/Bad.json", R"({"entities": [{"template": "Enemy", "set": [1]}]})",
     {R"(scenes/Bad.json: /entities/0/set: expected an object {"Path/To/Entity": {changes}, ...}, found an array)"}},
    {"placement keys", "scenes/Bad.json", R"({"entities": [{"template": "Enemy", "components": [], "active": 1}]})",
     {R"(scenes/Bad.json: /entities/0/components: unknown key "components"; a placed template has template, )"
      "name, tag, layer, active, transform, set, params, children",
      "scenes/Bad.json: /entities/0/active: expected a boolean, found an integer"}},
    {"template containing a copy of itself", "templates/Nest.json",
     R"({"name": "Nest", "children": [{"name": "Inner", "children": [{"template": "Nest"}]}]})",
     {R"(templates/Nest.json: /children/0/children/0/template: template "Nest" would contain a copy of itself)"}},
    {"template variant not named like its file", "templates/Boss.json", R"({"template": "Enemy"})",
     {R"(templates/Boss.json: expected the template's file name "Boss", found "Enemy")"}},
    {"scene template placed inside an entity", "scenes/Bad.json",
     R"({"entities": [{"name": "P", "children": [{"template": "Group"}]}]})",
     {R"(scenes/Bad.json: /entities/0/children/0/template: "Group" is a scene template (a list of roots): it )"
      "is placed only among a scene's entities"},
     "templates/Group.json", kGroup},
    {"scene template given root keys", "scenes/Bad.json", R"({"entities": [{"template": "Group", "name": "X"}]})",
     {R"(scenes/Bad.json: /entities/0/name: a scene template has no single root to change; change its roots )"
      R"(in "set")"},
     "templates/Group.json", kGroup},
    {"scene template in a reference", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Probe", "prefab": {"template": "Group"}}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/prefab: "Group" is a scene template (a list of roots): a )"
      "reference needs a template of one entity"},
     "templates/Group.json", kGroup},
    // Fields without a fitting default, scenes to go on to, rules that name their cause.
    {"required field left out", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Exit", "nextScene": "Level002"}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/delay: expected the field "delay" (a number): it has no default)"}},
    {"scene going on to itself", "scenes/Bad.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Exit", "nextScene": "Bad", "delay": 1}]}]})",
     {R"(scenes/Bad.json: /entities/0/components/0/nextScene: expected another scene than this one, found "Bad")"}},
    {"placed template going on to the scene itself", "scenes/Bad.json", R"({"entities": [{"template": "Way"}]})",
     {R"(scenes/Bad.json: /entities/0: entity "Way": Exit.nextScene names this scene itself; set another scene)"},
     "templates/Way.json", R"({"name": "Way", "components": [{"type": "Exit", "nextScene": "Bad", "delay": 1}]})"},
    {"rule naming its cause", "config/Bad.json", R"({"type": "Limits", "steps": [1, 12]})",
     {"config/Bad.json: /steps: expected steps of at most 9; step 1 is 12"}},
};

// gtest finds this overload by argument lookup and calls it to show the parameter, so it must stay
// in BrokenFile's namespace; without it a failing row would be shown as raw bytes instead of its
// label.
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.label; }

class BrokenFileTest : public DataTest, public ::testing::WithParamInterface<BrokenFile> {};

// Tests a row in two passes: first CheckAll, which must return the errors while the world stays
// empty, then for scenes a real build, which must fail and put the same lines in the log.
TEST_P(BrokenFileTest, IsReportedWithFileAndPath) {
  const BrokenFile& c = GetParam();
  WriteBasics();
  Write(c.file, c.text);
  if (c.otherFile) Write(c.otherFile, c.otherText);
  Start();
  // The lists are compared whole, so a missing line, a follow-on error or another order fails the
  // row. The order is the checker's own, not that of the text: the row with `count` written before
  // `enabled` expects `enabled` first.
  EXPECT_EQ(db().CheckAll(), c.errors);
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(world().roots().empty());
  // BuildScene takes a scene's name, so the template and config rows end here. The std::string
  // makes this compare characters; two const char* would compare addresses.
  if (std::string(c.file) == "scenes/Bad.json") {
    EXPECT_FALSE(db().BuildScene("Bad"));
    const auto logged = ErrorLines();
    // Each error must be logged exactly once. CheckAll ran earlier on the same engine, so if it
    // logged too the count would be 2. Further log lines do not fail this, unlike the exact
    // comparison above.
    for (const std::string& e : c.errors) EXPECT_EQ(std::count(logged.begin(), logged.end(), e), 1) << e;
    EXPECT_TRUE(world().roots().empty());
    EXPECT_TRUE(Events().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFileTest, ::testing::ValuesIn(kBroken), LabelName());

// A scene with good entities and one bad field leaves nothing behind, not even asleep entities.
TEST_F(DataTest, BrokenSceneBuildsNothing) {
  WriteBasics();
  // Entity 0 is sound; entity 1 has a fault in each of its two components. That shows both that
  // reading goes on after the first fault and that the sound entity is not kept.
  Write("scenes/Half.json", R"({"entities": [
    {"name": "Good", "components": [{"type": "Marker", "value": 1}]},
    {"name": "Bad", "components": [{"type": "Marker", "value": "x"}, {"type": "Probe", "count": 1.5}]}]})");
  Start();
  // Taken after Start, so objects the engine itself made are part of the baseline.
  const size_t before = Object::LiveCount();
  EXPECT_FALSE(world().LoadSceneNow("Half"));
  EXPECT_EQ(world().sceneName(), "");
  EXPECT_TRUE(world().roots().empty());
  EXPECT_EQ(world().Find("Good"), nullptr);
  EXPECT_TRUE(world().FindAll<Marker>().empty());
  EXPECT_TRUE(Events().empty());
  const auto logged = ErrorLines();
  EXPECT_EQ(std::count(logged.begin(), logged.end(),
                       "scenes/Half.json: /entities/1/components/0/value: expected an integer, found a string"), 1);
  // 1.5 is called a number where 1 would be called an integer: a fraction is refused for an int
  // field, not cut to 1.
  EXPECT_EQ(std::count(logged.begin(), logged.end(),
                       "scenes/Half.json: /entities/1/components/1/count: expected an integer, found a number"), 1);
  // The object count is compared after one complete frame, so leftovers may still be freed during
  // it. The test asks for at most `before`, not equality, since the frame may free other objects
  // as well. A hook that ran late, in this frame, would show in the last Events check.
  engine_->RunFrame();
  EXPECT_LE(Object::LiveCount(), before);  // the dry run's inert entities are gone too
  EXPECT_TRUE(Events().empty());
}

// A scene that uses a broken template or asset fails with that file's errors.
TEST_F(DataTest, SceneUsingBrokenTemplateFailsWithItsErrors) {
  WriteBasics();
  Write("templates/Boss.json", R"({"name": "Boss", "components": [{"type": "Wave"}]})");
  // Two components name the same broken template, so a loader that reported it per use would log
  // its line twice.
  Write("scenes/Arena.json", R"({"entities": [{"name": "A", "components": [
    {"type": "Probe", "prefab": {"template": "Boss"}}, {"type": "Probe", "prefab": {"template": "Boss"}}]}]})");
  Start();
  EXPECT_FALSE(db().BuildScene("Arena"));
  const std::string line = "templates/Boss.json: /components/0/weights: expected a non-empty list";
  const auto logged = ErrorLines();
  EXPECT_EQ(std::count(logged.begin(), logged.end(), line), 1);
  EXPECT_TRUE(world().roots().empty());
  // Asks twice on purpose: the build logged the line once and these two calls may add one more
  // between them, so the total is 2 and not 3.
  EXPECT_EQ(db().Template("Boss"), nullptr);
  EXPECT_EQ(db().Template("Boss"), nullptr);
  const auto later = ErrorLines();
  EXPECT_EQ(std::count(later.begin(), later.end(), line), 2);  // logged once more, not per call
}

// Faults spread over scenes, templates and config must come back in one list, grouped in that
// order.
TEST_F(DataTest, CheckAllCollectsErrorsOfEveryFile) {
  WriteBasics();
  // The unknown type does not end the reading of X: the Door after it is checked too, and since it
  // leaves nextScene out, the member's default is judged like a written name.
  Write("scenes/A.json", R"({"entities": [{"name": "X", "components": [{"type": "Nope"}, {"type": "Door"}]}]})");
  // Its only trouble is that Boss is broken, and Boss reports that itself, so the expected list
  // has no line for this scene.
  Write("scenes/B.json", R"({"entities": [{"name": "Y", "components": [{"type": "Probe", "prefab": {"template": "Boss"}}]}]})");
  Write("templates/Boss.json", R"({"name": "Boss", "extra": true})");
  Write("config/Broken.json", R"({"type": "Tuning", "costs": "many", "cap": 1.5})");
  // A file of no bytes fails in the JSON parser, before there is any value to point at, so its
  // error gives line and column with no path.
  Write("config/Empty.json", "");
  Start();
  const std::vector<std::string> expected = {
      R"(scenes/A.json: /entities/0/components/0/type: unknown component type "Nope")",
      R"(scenes/A.json: /entities/0/components/1/nextScene: no scene named "")",
      R"(templates/Boss.json: /extra: unknown key "extra"; an entity has name, tag, layer, active, transform, components, children)",
      "config/Broken.json: /cap: expected an integer, found a number",
      "config/Broken.json: /costs: expected an array (each an integer), found a string",
      "config/Empty.json: line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal",
  };
  EXPECT_EQ(db().CheckAll(), expected);
  EXPECT_TRUE(world().roots().empty());
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(ErrorLines().empty());  // CheckAll reports, it does not log
}

// A broken file is told once, by its own lines: the files that use it add no follow-on
// errors, and what they get wrong themselves is still listed in the same run.
TEST_F(DataTest, CheckListsEveryFilesOwnErrorsOnceBesideABrokenFile) {
  WriteBasics();
  // Prices is the one broken file at the bottom. Town places Mall, Mall places Shop, and Shop uses
  // Prices, as do Lift and Stall directly.
  Write("config/Prices.json", R"({"type": "Tuning", "costs": "many"})");
  // Priced has a rule that `costs` must be set. A reference to a broken asset could fail it too,
  // which would repeat the fault of Prices under another file's name; the expected list allows no
  // such line.
  Write("templates/Shop.json", R"({"name": "Shop", "components": [{"type": "Priced", "costs": {"asset": "Prices"}},
    {"type": "Exit", "nextScene": "Level002", "delay": 1}], "children": [{"name": "Till"}]})");
  Write("templates/Mall.json", R"({"entities": [{"template": "Shop"}, {"name": "Lift",
    "components": [{"type": "Priced", "costs": {"asset": "Prices"}}]}]})");
  // Tll is a misspelt Till and must be told although Mall rests on a broken file. The change to
  // Exit beside it is correct and must draw no error.
  Write("scenes/Town.json", R"({"entities": [{"template": "Mall", "set": {"Shop/Tll": {"active": false},
    "Shop": {"Exit": {"nextScene": "Level002"}}}}]})");
  Write("scenes/Fair.json", R"({"entities": [{"name": "Stall", "components": [{"type": "Priced", "costs": {"asset": "Prices"}}]}]})");
  Start();
  const std::vector<std::string> expected = {
      "config/Prices.json: /costs: expected an array (each an integer), found a string",
      R"(scenes/Town.json: /entities/0/set/Shop~1Tll: no entity at path "Shop/Tll" in template "Mall" )"
      R"((its paths start with "Shop", "Lift"))",
  };
  EXPECT_EQ(db().CheckAll(), expected);
  EXPECT_EQ(db().Template("Shop"), nullptr);  // sound itself, but it uses a broken file
  // CheckAll lists nothing under Fair, yet Fair cannot be built: a file without a line of its own
  // may still depend on a broken one.
  EXPECT_FALSE(db().BuildScene("Fair"));
  EXPECT_TRUE(world().roots().empty());
}

// Scene names are looked up, not pasted into a path: only a .json file directly in the scenes
// folder gets a name, which is its file name without the extension.
TEST_F(DataTest, SceneNamesResolveOnlyThroughTheIndex) {
  WriteBasics();
  Write("scenes/Level001.json", R"({"entities": [{"name": "Inside"}]})");
  // A real scene one folder above scenes: joined as a path, ../x would reach it, so the refusal
  // cannot come from a missing file.
  Write("x.json", R"({"entities": [{"name": "Outside"}]})");
  Write("scenes/sub/Deep.json", R"({"entities": [{"name": "Deep"}]})");
  Write("scenes/Notes.txt", "not a scene");
  Start();
  // Several spellings would reach a real file if joined to a path: ./Level001 and sub/Deep do with
  // .json added, Level001.json does without it. level001 differs only in case, which a file system
  // that ignores case would accept.
  for (const char* name : {"../x", "scenes/Level001", "Level001.json", "", "./Level001", "sub/Deep", "Notes",
                           "/tmp/Level001", "level001"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(db().SceneExists(name));
    // Tried even after SceneExists said no, since building must refuse the name by itself and not
    // count on the caller asking first.
    EXPECT_FALSE(db().BuildScene(name));
    EXPECT_TRUE(world().roots().empty());
  }
  EXPECT_TRUE(engine_->log().Contains("no scene named \"../x\""));
  // The same engine accepts the plain name, which shows that the refusals above do not come from
  // an empty index; finding Inside proves that the right file was read.
  EXPECT_TRUE(db().SceneExists("Level001"));
  EXPECT_TRUE(db().BuildScene("Level001"));
  EXPECT_NE(world().Find("Inside"), nullptr);
}

}  // namespace
}  // namespace mf::test
