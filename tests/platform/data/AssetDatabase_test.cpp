// Loading good designer data: scenes, templates, config assets, and copies of templates.
#include <gtest/gtest.h>

#include "tests/platform/data/DataTestTypes.h"

namespace mf::test {
namespace {

// Spawner refers forward to both Targets; the second Target is picked with "#1".
constexpr const char* kLevel001 = R"({"entities": [
  {"name": "Spawner", "tag": "Respawn", "layer": 3,
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [
     {"type": "Probe", "count": 7, "speed": 2.5, "label": "hi", "flag": true, "offset": [1, 2, 3],
      "tint": "#ff000080", "mood": "Angry", "ids": [4, 5, 6], "baseValue": 9, "goal": 3,
      "target": {"entity": "Target#1/Child"}, "marker": {"entity": "Target"},
      "tuning": {"asset": "Costs"}, "prefab": {"template": "Enemy"}},
     {"type": "Door", "nextScene": "Level002", "enabled": false}],
   "children": [{"name": "Asleep", "active": false, "components": [{"type": "Marker", "value": 8}]}]},
  {"name": "Target", "components": [{"type": "Marker", "value": 5}]},
  {"name": "Target", "transform": {"rotation": [0, 0, 0, 1]}, "children": [{"name": "Child"}]}
]})";

// Fixture for tests that need only good data. The level has to be written before Start(), so a
// test with files of its own uses DataTest directly and calls Start() itself.
class SceneLoadTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    WriteBasics();
    Write("scenes/Level001.json", kLevel001);
    Start();
  }
};

TEST_F(SceneLoadTest, SetsEveryFieldAndResolvesForwardReferences) {
  // A failed build prints the logged errors, which name the faulty field.
  ASSERT_TRUE(db().BuildScene("Level001")) << ::testing::PrintToString(ErrorLines());
  EXPECT_TRUE(ErrorLines().empty());
  ASSERT_EQ(world().roots().size(), 3u);
  Entity* spawner = world().roots()[0];
  EXPECT_EQ(spawner->name(), "Spawner");
  EXPECT_EQ(spawner->tag(), "Respawn");
  EXPECT_EQ(spawner->layer(), 3);
  EXPECT_EQ(spawner->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(spawner->transform().localScale(), Vec3(2, 2, 2));
  // A turn of 90 degrees about Y takes the forward direction to +X; the tolerance covers the
  // conversion from degrees.
  EXPECT_NEAR(glm::length(spawner->transform().forward() - Vec3(1, 0, 0)), 0.0f, 1e-5f);

  auto* p = spawner->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type().name, "Probe");
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->label, "hi");
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->offset, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(p->tint.r, 1.0f);
  EXPECT_FLOAT_EQ(p->tint.g, 0.0f);
  // The last two digits of "#ff000080" are alpha: hex 80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(p->mood, Mood::Angry);
  EXPECT_EQ(p->ids, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(p->baseValue, 9);
  EXPECT_EQ(p->goal, 3);
  // The suffix counts from zero among entities of the same name, so "Target#1" is the second
  // Target, the third root. Its child is found by the rest of the path.
  EXPECT_EQ(p->target.get(), world().roots()[2]->children()[0]);
  // The file names an entity, but the field refers to a component, so the reference ends at the
  // Marker on that entity. Without a suffix the first Target is meant.
  EXPECT_EQ(p->marker.get(), world().roots()[1]->GetComponent<Marker>());
  ASSERT_TRUE(p->tuning);
  EXPECT_EQ(p->tuning.get(), db().Config("Costs"));
  ASSERT_TRUE(p->prefab);
  EXPECT_TRUE(p->prefab->isTemplate());
  // The reference holds the template itself, not a copy placed in the scene.
  EXPECT_EQ(p->prefab.get(), db().Template("Enemy"));

  auto* door = spawner->GetComponent<Door>();
  ASSERT_NE(door, nullptr);
  EXPECT_FALSE(door->enabled());
  EXPECT_EQ(door->nextScene, "Level002");
  Entity* asleep = spawner->children()[0];
  EXPECT_FALSE(asleep->activeSelf());
  // The entity exists and carries its component, but being inactive it has not been woken.
  EXPECT_FALSE(asleep->GetComponent<Marker>()->awoken());
}

// Awake sees every field and reference of the file, and the entities wake in file order.
TEST_F(SceneLoadTest, WakesInFileOrderAfterEverythingIsSet) {
  ASSERT_TRUE(world().LoadSceneNow("Level001"));
  EXPECT_EQ(world().sceneName(), "Level001");
  // marker=5 comes from an entity further down the file and cap=10 from the config asset, so both
  // were set before the first Awake. The second Target has no component and the sleeping child is
  // inactive, so neither leaves an event.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Spawner count=7 marker=5 cap=10", "OnEnable Spawner",
                                                "Awake Target value=5", "OnEnable Target"}));
  // Disabled components are created but not enabled; the inactive child waits.
  EXPECT_TRUE(world().roots()[0]->GetComponent<Door>()->awoken());
}

TEST_F(SceneLoadTest, SceneLoadReplacesTheScene) {
  ASSERT_TRUE(world().LoadSceneNow("Level001"));
  world().LoadScene("Level002");
  // LoadScene is a request that this frame carries out; LoadSceneNow has finished when it returns.
  engine_->RunFrame();
  EXPECT_EQ(world().sceneName(), "Level002");
  EXPECT_TRUE(world().roots().empty());
}

// Covers two ways to fail: a file that exists but has an error, and a name without a file. In
// both, the old scene must survive, so the new one has to be checked before anything is torn down.
TEST_F(DataTest, ABrokenOrUnknownSceneLeavesTheCurrentSceneInPlace) {
  WriteBasics();
  Write("scenes/Level001.json", kLevel001);
  Write("scenes/Broken.json", R"({"entities": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
  Start();
  ASSERT_TRUE(world().LoadSceneNow("Level001"));
  const size_t roots = world().roots().size();
  // With an empty world, the count comparison in the loop would prove nothing.
  ASSERT_GT(roots, 0u);
  for (const char* name : {"Broken", "NoSuchScene"}) {
    EXPECT_FALSE(world().LoadSceneNow(name)) << name;
    EXPECT_EQ(world().sceneName(), "Level001") << name;
    EXPECT_EQ(world().roots().size(), roots) << name;
  }
}

TEST_F(SceneLoadTest, TemplatesAreInertAndCopiesRemapInsideReferencesOnly) {
  ASSERT_TRUE(db().BuildScene("Level001"));
  Entity* enemy = db().Template("Enemy");
  ASSERT_NE(enemy, nullptr);
  EXPECT_TRUE(enemy->isTemplate());
  EXPECT_FALSE(enemy->activeInHierarchy());
  // The template is kept by the database and is not among the roots of the scene, so walking the
  // scene does not meet it.
  for (Entity* r : world().roots()) EXPECT_NE(r, enemy);
  auto* tp = enemy->GetComponent<Probe>();
  EXPECT_FALSE(tp->awoken());
  EXPECT_EQ(tp->target.get(), enemy->FindChild("Body/Gun"));
  for (const std::string& e : Events()) EXPECT_EQ(e.find("Enemy"), std::string::npos) << e;

  // Drops the events of the scene build, so the list compared below holds those of the copy alone.
  Events().clear();
  Entity& copy = world().Instantiate(*enemy);
  EXPECT_EQ(copy.name(), "Enemy (copy)");
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_EQ(copy.children()[0]->name(), "Body");
  auto* cp = copy.GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->count, 4);
  // A reference to something inside the template must lead to its counterpart inside the copy, or
  // every copy would act on the template's own Gun.
  EXPECT_EQ(cp->target.get(), copy.FindChild("Body/Gun"));
  EXPECT_EQ(cp->marker.get(), copy.FindChild("Body")->GetComponent<Marker>());
  // The config asset lies outside the copied hierarchy, so template and copy share one object.
  EXPECT_EQ(cp->tuning.get(), tp->tuning.get());
  // The root wakes and is enabled before its child. Only the root's name gains the suffix, and the
  // child's path shows it as its first part.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Enemy (copy) count=4 marker=2 cap=10", "OnEnable Enemy (copy)",
                                                "Awake Enemy (copy)/Body value=2", "OnEnable Enemy (copy)/Body"}));
  // Copying must read the template without waking it.
  EXPECT_FALSE(tp->awoken());
}

TEST_F(SceneLoadTest, ConfigAssetsAreNamedAndShared) {
  Tuning* costs = db().Config<Tuning>("Costs");
  ASSERT_NE(costs, nullptr);
  EXPECT_EQ(costs->assetName(), "Costs");
  EXPECT_EQ(costs->type().name, "Tuning");
  EXPECT_EQ(costs->costs, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(costs->cap, 10);
  // The typed and the untyped lookup give the same object, so a change made through one pointer is
  // seen through the other.
  EXPECT_EQ(db().Config("Costs"), costs);
  EXPECT_EQ(db().SceneNames(), (std::vector<std::string>{"Level001", "Level002"}));
  EXPECT_EQ(db().TemplateNames(), (std::vector<std::string>{"Enemy"}));
  EXPECT_EQ(db().ConfigNames(), (std::vector<std::string>{"Costs"}));
  // The good data must come through the full check without a single error; the tests of broken
  // data add their one fault to these same basics.
  EXPECT_TRUE(db().CheckAll().empty());
}

}  // namespace
}  // namespace mf::test

namespace mf::test {
namespace {

// Templates that refer to each other (or to themselves) load once each and end.
TEST_F(DataTest, TemplatesMayReferToEachOther) {
  WriteBasics();
  Write("templates/Hen.json", R"({"name": "Hen", "components": [{"type": "Probe", "prefab": {"template": "Egg"}}]})");
  // The Door has to name a scene that exists, because a Door without one is itself reported as an
  // error and the check below would not be empty.
  Write("templates/Egg.json", R"({"name": "Egg", "components": [{"type": "Probe", "prefab": {"template": "Hen"}},
                                   {"type": "Door", "nextScene": "Level002"}]})");
  Write("templates/Loop.json", R"({"name": "Loop", "components": [{"type": "Probe", "prefab": {"template": "Loop"}}]})");
  Start();
  // References may form a circle because each points to one loaded object. Placing a template
  // inside itself is different: that would need endless copies and is reported as an error.
  EXPECT_TRUE(db().CheckAll().empty());
  Entity* hen = db().Template("Hen");
  Entity* egg = db().Template("Egg");
  Entity* loop = db().Template("Loop");
  // Stops here on a missing template, since the lines below dereference all three.
  ASSERT_TRUE(hen && egg && loop);
  EXPECT_EQ(hen->GetComponent<Probe>()->prefab.get(), egg);
  EXPECT_EQ(egg->GetComponent<Probe>()->prefab.get(), hen);
  EXPECT_EQ(loop->GetComponent<Probe>()->prefab.get(), loop);
  // A copy's reference to its own template points inside the copied hierarchy.
  Entity& copy = world().Instantiate(*loop);
  // The root belongs to the copied hierarchy too, so a reference to it is remapped like one to a
  // child.
  EXPECT_EQ(copy.GetComponent<Probe>()->prefab.get(), &copy);
}

}  // namespace
}  // namespace mf::test
