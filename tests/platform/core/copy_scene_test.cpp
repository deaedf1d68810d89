// Copies of templates and scene loads.
#include <string>
#include <vector>

#include "platform/core/ObjectStorage.h"
#include "platform/core/Reflect.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedScenes.h"

namespace mf::test {

// Shared by all Holders, and emptied before each test so that a trace holds only that test's
// calls.
std::vector<std::string> g_copyTrace;

struct Holder : Component {
  Ref<Entity> inside;
  Ref<Entity> outside;
  Ref<Holder> peer;
  int value = 0;
  std::vector<int> list;
  // Records the name as it is at this moment, so the trace also shows that a copy has its new name
  // before it wakes.
  void Awake() override { g_copyTrace.push_back("Awake " + entity().name()); }
  void OnEnable() override { g_copyTrace.push_back("OnEnable " + entity().name()); }
};

}  // namespace mf::test

using mf::test::Holder;
MF_TYPE(Holder, mf::Component) {
  t.Field("inside", &Holder::inside);
  t.Field("outside", &Holder::outside);
  t.Field("peer", &Holder::peer);
  t.Field("value", &Holder::value);
  t.Field("list", &Holder::list);
}

namespace mf::test {
namespace {

class CopySceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_copyTrace.clear();
  }
};

// References into the template must lead to the matching parts of the copy: inside to the copied
// Body, peer to the Holder on it. The reference to Outside, which is not part of the template,
// must stay as it is.
TEST_F(CopySceneTest, CopyIsNamedRemappedAndAwakeInsideTheCall) {
  Entity& outside = world().CreateEntity("Outside");
  Entity& tmpl = world().CreateTemplateEntity("Enemy");
  Entity& body = world().CreateTemplateEntity("Body", &tmpl);
  auto& h = tmpl.AddComponent<Holder>();
  auto& hb = body.AddComponent<Holder>();
  h.inside = &body;
  h.outside = &outside;
  h.peer = &hb;
  h.value = 42;
  h.list = {1, 2, 3};
  EXPECT_TRUE(g_copyTrace.empty());  // templates never run
  EXPECT_EQ(world().FindAll<Holder>().size(), 0u);

  Entity& copy = world().Instantiate(tmpl, Vec3(1, 2, 3), kIdentityRotation);
  EXPECT_EQ(copy.name(), "Enemy (copy)");
  ASSERT_EQ(copy.children().size(), 1u);
  EXPECT_EQ(copy.children()[0]->name(), "Body");
  auto* ch = copy.GetComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->inside.get(), copy.children()[0]);
  EXPECT_EQ(ch->outside.get(), &outside);
  EXPECT_EQ(ch->peer.get(), copy.children()[0]->GetComponent<Holder>());
  EXPECT_EQ(ch->value, 42);
  EXPECT_EQ(ch->list, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
  // No frame has run since Instantiate, so these calls were made inside it. The parent is awake
  // and enabled before its child wakes.
  EXPECT_EQ(g_copyTrace,
            (std::vector<std::string>{"Awake Enemy (copy)", "OnEnable Enemy (copy)", "Awake Body", "OnEnable Body"}));
  EXPECT_EQ(tmpl.name(), "Enemy");  // the template is untouched
}

// The whole entity is copied, but the result is the counterpart of the component passed in. With
// two Holders on the entity, returning the first one found would give 1 instead of 2.
TEST_F(CopySceneTest, CopyOfAComponentIsTheCopiedComponent) {
  Entity& tmpl = world().CreateTemplateEntity("Pair");
  tmpl.AddComponent<Holder>().value = 1;
  auto& second = tmpl.AddComponent<Holder>();
  second.value = 2;
  Holder& copy = world().Instantiate(second, Vec3(0), kIdentityRotation);
  EXPECT_EQ(copy.value, 2);
  EXPECT_EQ(copy.entity().name(), "Pair (copy)");
}

// Makes an entity from its OnDestroy, as a death effect would.
struct SpawnsOnDestroy : Component {
  // Changes the world's entities while it is in the middle of destroying something, which that
  // pass has to withstand.
  void OnDestroy() override {
    for (int i = 0; i < 64; ++i) world().CreateEntity("Effect");
  }
};

TEST_F(CopySceneTest, DestroyedComponentsMayMakeEntitiesWhileTheyGo) {
  Entity& a = world().CreateEntity("a");
  auto& c = a.AddComponent<SpawnsOnDestroy>();
  world().Destroy(c);
  world().Destroy(c);  // twice: destroyed once
  Frames(1);
  EXPECT_EQ(a.GetComponent<SpawnsOnDestroy>(), nullptr);
  // The entity "a" and 64 effects. A second OnDestroy would make it 129.
  EXPECT_EQ(world().roots().size(), 65u);
}

// An inactive copy does not wake when it is made. Its first activation brings the Awake it has not
// had yet, followed by OnEnable.
TEST_F(CopySceneTest, CopyKeepsTheTemplatesInactiveState) {
  Entity& tmpl = world().CreateTemplateEntity("Pop");
  tmpl.AddComponent<Holder>();
  tmpl.SetActive(false);
  Entity& copy = world().Instantiate(tmpl);
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_TRUE(g_copyTrace.empty());
  copy.SetActive(true);
  EXPECT_EQ(g_copyTrace, (std::vector<std::string>{"Awake Pop (copy)", "OnEnable Pop (copy)"}));
}

// The new parent is both moved and turned, so b's local pose has to be worked out anew for it to
// stay in place. The round trip through a rotation leaves small rounding errors, hence the
// tolerance.
TEST_F(CopySceneTest, ReparentingKeepsTheWorldPose) {
  Entity& a = world().CreateEntity("a");
  a.transform().SetLocalPosition(Vec3(10, 0, 0));
  a.transform().SetLocalRotation(EulerDegrees(Vec3(0, 90, 0)));
  Entity& b = world().CreateEntity("b");
  b.transform().SetLocalPosition(Vec3(1, 2, 3));
  b.SetParent(&a);
  EXPECT_NEAR(glm::distance(b.transform().position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
  EXPECT_EQ(world().Find("a/b"), &b);
  b.SetParent(nullptr);
  EXPECT_NEAR(glm::distance(b.transform().position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
}

TEST_F(CopySceneTest, SceneLoadDestroysExactlyTheNonSurvivingEntities) {
  int builds = 0;
  ScriptedScenes scenes;
  world().SetSceneLoader(&scenes);
  // Returning false tells the loader's caller that no scene of that name was built.
  scenes.build = [&](World& w, const std::string& name) {
    if (name != "Next") return false;
    ++builds;
    w.CreateEntity("FromNext");
    return true;
  };
  Entity& keep = world().CreateEntity("Keep");
  world().CreateEntity("KeepChild", &keep);
  world().DontDestroyOnLoad(keep);
  Ref<Entity> gone(&world().CreateEntity("Gone"));
  Ref<Entity> keepRef(&keep);
  world().LoadScene("Next");
  // LoadScene only asks for the load, so the old entities are still there until the frame has run.
  EXPECT_TRUE(gone);  // performed at the end of the frame
  Frames(1);
  EXPECT_EQ(builds, 1);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(keepRef);
  // The survivor comes before what the new scene made. KeepChild survives through its parent,
  // though only Keep was marked.
  ASSERT_EQ(world().roots().size(), 2u);
  EXPECT_EQ(world().roots()[0]->name(), "Keep");
  EXPECT_EQ(world().roots()[1]->name(), "FromNext");
  EXPECT_NE(world().Find("Keep/KeepChild"), nullptr);
  EXPECT_EQ(world().sceneName(), "Next");
}

// The number counts from zero among siblings of the same name, so "#1" is the second Row. A number
// past the last sibling or with other characters after it finds nothing, rather than the nearest
// match.
TEST_F(CopySceneTest, PathsPickTheNthSiblingOfAName) {
  Entity& root = world().CreateEntity("Canvas");
  world().CreateEntity("Row", &root);
  Entity& second = world().CreateEntity("Row", &root);
  EXPECT_EQ(second.Path(), "Canvas/Row#1");
  EXPECT_EQ(world().Find(second.Path()), &second);
  EXPECT_EQ(world().Find("Canvas/Row#1"), &second);
  EXPECT_EQ(world().Find("Canvas/Row#1x"), nullptr);
  EXPECT_EQ(world().Find("Canvas/Row#2"), nullptr);
  EXPECT_EQ(world().Find("Nope"), nullptr);
}

// Copies reserved for take their entities' and components' blocks from the reserve: the
// storage makes no new step for them, even for a template with children and a long name, and
// a copy destroyed gives its blocks back for the next one.
TEST_F(CopySceneTest, ReservedCopiesTakeNoNewStorageStep) {
  Entity& tmpl = world().CreateTemplateEntity("AnEnemyWithALongName");
  tmpl.AddComponent<Holder>();
  world().CreateTemplateEntity("Body", &tmpl).AddComponent<Holder>();
  constexpr size_t kCopies = 40;
  world().ReserveCopies(tmpl, kCopies);
  // Read after the reserve, which may itself take a storage step; only the copies that follow must
  // not.
  const size_t growths = ObjectStorage::Growths();
  const size_t waiting = ObjectStorage::Waiting(sizeof(Entity));
  std::vector<Entity*> copies;
  for (size_t i = 0; i < kCopies; ++i) copies.push_back(&world().Instantiate(tmpl));
  EXPECT_EQ(ObjectStorage::Growths(), growths);
  // Forty copies of two entities each must use up at least 80 of the waiting blocks.
  EXPECT_LE(ObjectStorage::Waiting(sizeof(Entity)), waiting - 2 * kCopies);  // an entity and its child each
  EXPECT_EQ(copies.back()->name(), "AnEnemyWithALongName (copy)");
  EXPECT_EQ(copies.back()->children().size(), 1u);
  for (Entity* c : copies) world().Destroy(*c);
  // Destroy takes effect at the end of the frame, so the blocks are back only after this.
  Frames(1);
  EXPECT_EQ(ObjectStorage::Waiting(sizeof(Entity)), waiting);
}

// A reserve that moves the handle table must leave every handle reading what it read before.
TEST_F(CopySceneTest, HandlesOutliveAReserveThatMovesTheirTable) {
  Entity& tmpl = world().CreateTemplateEntity("Enemy");
  Entity& kept = world().CreateEntity("Kept");
  Entity& gone = world().CreateEntity("Gone");
  const Ref<Entity> keptRef(&kept), goneRef(&gone);
  // Gone is destroyed before the table moves, so its handle is already empty and must not come
  // back to life afterwards.
  world().Destroy(gone);
  Frames(1);
  world().ReserveCopies(tmpl, 100000);
  EXPECT_EQ(keptRef.get(), &kept);
  EXPECT_FALSE(goneRef);
  // A handle made after the move has to work as well as those made before it.
  Entity& copy = world().Instantiate(tmpl);
  EXPECT_EQ(Ref<Entity>(&copy).get(), &copy);
}

}  // namespace
}  // namespace mf::test
