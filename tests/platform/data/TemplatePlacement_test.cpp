// Templates placed in scenes and in other templates: copies made by the engine's own copy,
// with changed values, entity keys and whole scene templates.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/data/DataTestTypes.h"

namespace mf::test {
namespace {

// The Enemy template (WriteBasics) renamed, moved and changed inside; a tower that is
// inactive in its template is switched on, and its second marker off.
constexpr const char* kArena = R"({"entities": [
  {"name": "Before", "components": [{"type": "Marker", "value": 1}]},
  {"template": "Enemy", "name": "Boss", "transform": {"position": [1, 2, 3]},
   "set": {"Enemy": {"Probe": {"count": 9, "label": "boss", "target": {"entity": "Before"}}},
           "Enemy/Body": {"name": "Torso", "Marker": {"value": 7}},
           "Enemy/Body/Gun": {"active": false, "transform": {"position": [0, 1, 0]}}}},
  {"template": "Tower", "active": true,
   "set": {"Tower/Top": {"active": true, "Marker#1": {"enabled": false, "value": 8}}}},
  {"name": "After", "components": [{"type": "Probe", "marker": {"entity": "Boss/Torso"}}]}
]})";

constexpr const char* kTower = R"({"name": "Tower", "active": false, "transform": {"rotation": [56, 0, 0]},
  "components": [{"type": "Marker", "value": 4}],
  "children": [{"name": "Top", "active": false,
                "components": [{"type": "Marker", "value": 5}, {"type": "Marker", "value": 6}]}]})";

class PlacementTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    WriteBasics();
    Write("templates/Tower.json", kTower);
    Write("scenes/Arena.json", kArena);
  }
};

TEST_F(PlacementTest, APlacedTemplateIsACopyWithTheChangedValues) {
  Start();
  ASSERT_TRUE(world().LoadSceneNow("Arena")) << ::testing::PrintToString(ErrorLines());
  ASSERT_EQ(world().roots().size(), 4u);
  Entity* before = world().Find("Before");
  Entity* boss = world().roots()[1];
  EXPECT_EQ(boss->name(), "Boss");  // a placement keeps its name: no copy suffix
  EXPECT_FALSE(boss->isTemplate());
  EXPECT_EQ(boss->transform().localPosition(), Vec3(1, 2, 3));

  auto* p = boss->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 9);
  EXPECT_EQ(p->label, "boss");
  EXPECT_EQ(p->target.get(), before);  // a changed reference reads the scene's paths
  Entity* torso = world().Find("Boss/Torso");
  ASSERT_NE(torso, nullptr);
  EXPECT_EQ(p->marker.get(), torso->GetComponent<Marker>());  // remapped into the copy
  EXPECT_EQ(p->tuning.get(), db().Config("Costs"));           // outside the copy: kept
  EXPECT_EQ(torso->GetComponent<Marker>()->value, 7);
  Entity* gun = world().Find("Boss/Torso/Gun");
  ASSERT_NE(gun, nullptr);
  EXPECT_FALSE(gun->activeSelf());
  EXPECT_EQ(gun->transform().localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(world().Find("After")->GetComponent<Probe>()->marker.get(), torso->GetComponent<Marker>());

  EXPECT_EQ(world().Find("Tower")->transform().localRotation(), db().Template("Tower")->transform().localRotation());
  Entity* top = world().Find("Tower/Top");
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->activeInHierarchy());
  EXPECT_FALSE(top->components()[1]->enabled());

  // Every value was in place before the first Awake, and the scene woke in file order.
  EXPECT_EQ(Events(), (std::vector<std::string>{
                          "Awake Before value=1", "OnEnable Before", "Awake Boss count=9 marker=7 cap=10",
                          "OnEnable Boss", "Awake Boss/Torso value=7", "OnEnable Boss/Torso", "Awake Tower value=4",
                          "OnEnable Tower", "Awake Tower/Top value=5", "OnEnable Tower/Top", "Awake Tower/Top value=8",
                          "Awake After count=0 marker=7 cap=none", "OnEnable After"}));

  // The template itself is untouched.
  Entity* enemy = db().Template("Enemy");
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->GetComponent<Probe>()->count, 4);
  EXPECT_EQ(enemy->children()[0]->name(), "Body");
  EXPECT_EQ(enemy->children()[0]->GetComponent<Marker>()->value, 2);
  EXPECT_FALSE(db().Template("Tower")->activeSelf());
}

// The dry run of a load and `check` copy inert entities, and leave nothing behind.
TEST_F(PlacementTest, CheckingAPlacementRunsNothingAndKeepsNothing) {
  Start();
  EXPECT_TRUE(db().CheckAll().empty()) << ::testing::PrintToString(db().CheckAll());
  const size_t live = Object::LiveCount();
  EXPECT_TRUE(db().CheckAll().empty());
  EXPECT_EQ(Object::LiveCount(), live);
  EXPECT_TRUE(world().roots().empty());
  EXPECT_TRUE(Events().empty());
}

// A scene template is a list of roots: placed among a scene's entities, its roots become the
// scene's, references between them follow the copy, and "set" reaches into templates it
// places in turn. A template file may itself be a placed template (a variant).
TEST_F(DataTest, SceneTemplatesAndVariants) {
  WriteBasics();
  Write("templates/Squad.json", R"({"entities": [
    {"name": "Leader", "components": [{"type": "Probe", "count": 1, "target": {"entity": "Follower"}}]},
    {"name": "Follower", "children": [{"template": "Enemy"}]}]})");
  Write("templates/Elite.json", R"({"template": "Enemy", "name": "Elite", "set": {"Enemy": {"Probe": {"count": 50}}}})");
  Write("scenes/Camp.json", R"({"entities": [
    {"template": "Squad", "set": {"Leader": {"Probe": {"count": 2}}, "Follower/Enemy/Body": {"Marker": {"value": 3}}}},
    {"name": "Gate", "components": [{"type": "Probe", "prefab": {"template": "Elite"}}]}]})");
  Start();
  EXPECT_TRUE(db().CheckAll().empty()) << ::testing::PrintToString(db().CheckAll());
  ASSERT_TRUE(world().LoadSceneNow("Camp")) << ::testing::PrintToString(ErrorLines());
  ASSERT_EQ(world().roots().size(), 3u);
  Entity* leader = world().Find("Leader");
  Entity* follower = world().Find("Follower");
  ASSERT_TRUE(leader && follower);
  EXPECT_EQ(leader->GetComponent<Probe>()->count, 2);
  EXPECT_EQ(leader->GetComponent<Probe>()->target.get(), follower);
  Entity* enemy = world().Find("Follower/Enemy");
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->GetComponent<Probe>()->target.get(), world().Find("Follower/Enemy/Body/Gun"));
  EXPECT_EQ(world().Find("Follower/Enemy/Body")->GetComponent<Marker>()->value, 3);

  Entity* elite = db().Template("Elite");
  ASSERT_NE(elite, nullptr);
  EXPECT_TRUE(elite->isTemplate());
  EXPECT_EQ(elite->GetComponent<Probe>()->count, 50);
  EXPECT_EQ(elite->GetComponent<Probe>()->marker.get(), elite->FindChild("Body")->GetComponent<Marker>());
  EXPECT_EQ(world().Find("Gate")->GetComponent<Probe>()->prefab.get(), elite);
  EXPECT_EQ(world().Instantiate(*elite).name(), "Elite (copy)");

  EXPECT_EQ(db().Template("Squad"), nullptr);  // a list of roots is placed, never copied by code
  EXPECT_TRUE(engine_->log().Contains("\"Squad\" is a scene template"));
}

// A placement may add entries of its own under the placed root, after the template's
// children: a variant keeps the template's wiring, gives its parameters and brings its own
// look.
TEST_F(DataTest, APlacementAddsChildrenAfterTheTemplatesOwn) {
  WriteBasics();
  Write("templates/Enemy.json", R"({"params": {"count": 4}, "name": "Enemy",
    "components": [{"type": "Probe", "count": {"param": "count"}, "marker": {"entity": "Enemy/Body"}}],
    "children": [{"name": "Body", "components": [{"type": "Marker", "value": 2}]}]})");
  Write("templates/Scout.json", R"({"template": "Enemy", "name": "Scout", "params": {"count": 6},
    "children": [{"name": "Hat", "components": [{"type": "Marker", "value": 9}]},
                 {"name": "Eye", "components": [{"type": "Probe", "marker": {"entity": "Scout/Hat"}}]},
                 {"template": "Enemy", "name": "Pet"}]})");
  Write("scenes/Bad.json", R"({"entities": [
    {"template": "Enemy", "children": {"name": "Hat"}},
    {"template": "Enemy", "children": [{"name": "Hat", "components": [{"type": "Nope"}]}]},
    {"template": "Enemy", "set": {"Enemy/Hat": {"active": false}}, "children": [{"name": "Hat"}]}]})");
  Write("templates/Group.json", R"({"entities": [{"name": "A"}]})");
  Write("scenes/Grouped.json", R"({"entities": [{"template": "Group", "children": [{"name": "B"}]}]})");
  Start();
  Entity* scout = db().Template("Scout");
  ASSERT_NE(scout, nullptr) << ::testing::PrintToString(ErrorLines());
  std::vector<std::string> names;
  for (const Entity* c : scout->children()) names.push_back(c->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Body", "Hat", "Eye", "Pet"}));
  EXPECT_EQ(scout->GetComponent<Probe>()->count, 6);
  EXPECT_EQ(scout->GetComponent<Probe>()->marker.get(), scout->FindChild("Body")->GetComponent<Marker>());
  const Entity* eye = scout->FindChild("Eye");
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(eye->GetComponent<Probe>()->marker.get(), scout->FindChild("Hat")->GetComponent<Marker>());
  ASSERT_NE(scout->FindChild("Pet"), nullptr);
  EXPECT_NE(scout->FindChild("Pet")->FindChild("Body"), nullptr);
  EXPECT_EQ(scout->FindChild("Pet")->GetComponent<Probe>()->count, 4);

  const std::vector<std::string> bad = db().InspectScene("Bad", nullptr);
  for (const char* line : {"scenes/Bad.json: /entities/0/children: expected an array of entities, found an object",
                           "scenes/Bad.json: /entities/1/children/0/components/0/type: unknown component type \"Nope\"",
                           "scenes/Bad.json: /entities/2/set/Enemy~1Hat: no entity at path \"Enemy/Hat\""})
    EXPECT_NE(std::find_if(bad.begin(), bad.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }),
              bad.end())
        << line << "\n" << ::testing::PrintToString(bad);
  const std::vector<std::string> grouped = db().InspectScene("Grouped", nullptr);
  ASSERT_EQ(grouped.size(), 1u) << ::testing::PrintToString(grouped);
  EXPECT_EQ(grouped[0].rfind("scenes/Grouped.json: /entities/0/children: a scene template has no single root", 0), 0u);
}


// A value given through a parameter meets the rules of the field it lands in, told at the
// parameter, whether a scene's placement or a variant gives it.
TEST_F(DataTest, AParameterValueMeetsTheRulesOfItsField) {
  WriteBasics();
  Write("templates/Goal.json", R"({"params": {"goal": 2}, "name": "Goal",
    "components": [{"type": "Probe", "goal": {"param": "goal"}}]})");
  Write("templates/NoGoal.json", R"({"template": "Goal", "name": "NoGoal", "params": {"goal": -1}})");
  Write("templates/FarGoal.json", R"({"template": "Goal", "name": "FarGoal", "params": {"goal": 7}})");
  Write("scenes/Bad.json", R"({"entities": [{"template": "Goal", "params": {"goal": 0}}]})");
  Start();
  ASSERT_NE(db().Template("FarGoal"), nullptr);
  EXPECT_EQ(db().Template("FarGoal")->GetComponent<Probe>()->goal, 7);
  EXPECT_EQ(db().Template("NoGoal"), nullptr);
  EXPECT_TRUE(engine_->log().Contains("templates/NoGoal.json: /params/goal: expected a positive goal"))
      << ::testing::PrintToString(ErrorLines());
  const std::vector<std::string> bad = db().InspectScene("Bad", nullptr);
  EXPECT_EQ(bad, (std::vector<std::string>{"scenes/Bad.json: /entities/0/params/goal: expected a positive goal"}));
}

// A template's parameters: declared once with a default, used by any field inside (also by a
// change of a template it places), given once by a placement.
TEST_F(DataTest, TemplateParametersReachEveryUseInside) {
  WriteBasics();
  Write("config/Cheap.json", R"({"type": "Tuning", "costs": [1], "cap": 1})");
  Write("templates/Camp.json", R"({"params": {"tuning": {"asset": "Costs"}, "count": 3}, "entities": [
    {"name": "Store", "components": [{"type": "Probe", "tuning": {"param": "tuning"}, "count": {"param": "count"}},
                                     {"type": "Probe", "tuning": {"param": "tuning"}}]},
    {"template": "Enemy", "set": {"Enemy": {"Probe": {"tuning": {"param": "tuning"}}}}}]})");
  Write("scenes/Given.json", R"({"entities": [{"template": "Camp", "params": {"tuning": "Cheap", "count": 8}}]})");
  Write("scenes/Defaults.json", R"({"entities": [{"template": "Camp"}]})");
  Write("scenes/Overridden.json", R"({"entities": [{"template": "Camp", "params": {"tuning": "Cheap"},
    "set": {"Store": {"Probe": {"tuning": {"asset": "Costs"}}}}}]})");
  Write("scenes/Unknown.json", R"({"entities": [{"template": "Camp", "params": {"costs": "Cheap"}}]})");
  Write("templates/Loose.json", R"({"name": "Loose", "components": [{"type": "Probe", "count": {"param": "n"}}]})");
  Start();
  const Object* costs = db().Config("Costs");
  const Object* cheap = db().Config("Cheap");
  ASSERT_TRUE(costs && cheap);
  struct Case {
    const char* scene;
    const Object* store;
    const Object* storeSecond;
    const Object* enemy;
    int count;
  };
  for (const Case& c : {Case{"Given", cheap, cheap, cheap, 8}, Case{"Defaults", costs, costs, costs, 3},
                        Case{"Overridden", costs, cheap, cheap, 3}}) {
    SCOPED_TRACE(c.scene);
    ASSERT_TRUE(world().LoadSceneNow(c.scene)) << ::testing::PrintToString(ErrorLines());
    std::vector<const Probe*> probes;
    for (const auto& comp : world().Find("Store")->components())
      if (const auto* probe = dynamic_cast<const Probe*>(comp.get())) probes.push_back(probe);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->tuning.get(), c.store);
    EXPECT_EQ(probes[1]->tuning.get(), c.storeSecond);
    EXPECT_EQ(probes[0]->count, c.count);
    EXPECT_EQ(world().Find("Enemy")->GetComponent<Probe>()->tuning.get(), c.enemy);
  }
  EXPECT_FALSE(world().LoadSceneNow("Unknown"));
  EXPECT_TRUE(engine_->log().Contains("scenes/Unknown.json: /entities/0/params/costs: template \"Camp\" has no parameter"));
  EXPECT_EQ(db().Template("Loose"), nullptr);
  EXPECT_TRUE(engine_->log().Contains("templates/Loose.json: /components/0/count: no parameter \"n\""));
}

}  // namespace
}  // namespace mf::test
