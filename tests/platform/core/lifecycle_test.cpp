// Callback order and timing of the engine contract.
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Reflect.h"
#include "tests/support/EngineFixture.h"

namespace mf::test {
namespace {

// Checks when component callbacks run through creation, activation, enabling and destruction, and
// how Event treats subscribers that come and go. Recorder writes every callback to the shared
// g_trace under its label, while the publisher and subscriber components write an entry when the
// event is raised, so each test compares one flat list. The fixture empties the trace before each
// test, and several tests clear it again midway to judge only what follows.
std::vector<std::string> g_trace;

// Read by Recorder's initializer, so it must be set before AddComponent when the Awake entry
// matters. The fixture does not reset it, and a test that relies on it sets it first.
std::string g_nextLabel = "r";

// Labelled at construction, since Awake runs inside AddComponent.
struct Recorder : Component {
  std::string label = g_nextLabel;
  void Awake() override { g_trace.push_back(label + ".Awake"); }
  void OnEnable() override { g_trace.push_back(label + ".OnEnable"); }
  void Start() override { g_trace.push_back(label + ".Start"); }
  void Update() override { g_trace.push_back(label + ".Update"); }
  void LateUpdate() override { g_trace.push_back(label + ".LateUpdate"); }
  void OnDisable() override { g_trace.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_trace.push_back(label + ".OnDestroy"); }
};

// Subscribes when created (publisher) or on its first frame (subscriber).
struct Publisher : Component {
  static inline Publisher* instance = nullptr;
  Event<> onThing;
  void Awake() override {
    // Subscribers reach the event through this pointer, so the publisher must have had its Awake
    // before any of them subscribes.
    instance = this;
    onThing.Add([] { g_trace.push_back("awake-sub"); });
  }
};
struct LateSubscriber : Component {
  void Start() override { Publisher::instance->onThing.Add([] { g_trace.push_back("start-sub"); }); }
};
struct EarlySubscriber : Component {
  void Awake() override { Publisher::instance->onThing.Add([] { g_trace.push_back("awake-sub-2"); }); }
};

// Makes a Recorder on another entity during its Update.
struct Spawner : Component {
  bool done = false;
  void Update() override {
    // Update runs every frame; the flag keeps it to one Recorder, so the second frame of the test
    // shows only that one's callbacks.
    if (done) return;
    done = true;
    auto& e = world().CreateEntity("spawned");
    g_nextLabel = "new";
    e.AddComponent<Recorder>();
    // Noted after AddComponent returns, so its place behind new.Awake and new.OnEnable shows that
    // both ran inside the call.
    g_trace.push_back("spawned");
  }
};

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_trace.clear();
  }
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtCreationStartAtTheNextFrame) {
  auto& e = world().CreateEntity("a");
  g_nextLabel = "a";
  e.AddComponent<Recorder>();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringAFrameWaitsForItsStartAtTheNextFrame) {
  world().CreateEntity("spawner").AddComponent<Spawner>();
  Frames(1);  // Spawner starts and, in Update, makes "new"
  // The LateUpdate phase still follows in this same frame, but "new" gets none: without its Start
  // it takes part in no phase.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"new.Awake", "new.OnEnable", "spawned"}));
  g_trace.clear();
  Frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"new.Start", "new.Update", "new.LateUpdate"}));
}

TEST_F(LifecycleTest, SubscriptionsWhenCreatedPrecedeThoseOnAFirstFrame) {
  // The late subscriber is created first, yet its Start subscription comes after both Awakes.
  world().BeginBuild();
  auto& late = world().CreateEntity("late");
  late.AddComponent<LateSubscriber>();
  auto& pub = world().CreateEntity("pub");
  pub.AddComponent<Publisher>();
  auto& early = world().CreateEntity("early");
  early.AddComponent<EarlySubscriber>();
  // EarlySubscriber uses Publisher::instance in its Awake, so pub has to awake before early; it
  // comes first both in creation and in this list. late only needs the publisher at its Start.
  world().EndBuild({&late, &pub, &early});
  Frames(1);
  Publisher::instance->onThing.Raise();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"awake-sub", "awake-sub-2", "start-sub"}));
}

TEST_F(LifecycleTest, InactiveEntityAwakesAtItsFirstActivation) {
  auto& e = world().CreateEntity("a");
  e.SetActive(false);
  // Labelling after AddComponent is in time here, because the entity is inactive and Awake has not
  // run yet.
  e.AddComponent<Recorder>().label = "a";
  EXPECT_TRUE(g_trace.empty());
  Frames(2);
  EXPECT_TRUE(g_trace.empty());
  e.SetActive(true);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  e.SetActive(false);
  e.SetActive(true);
  // The second activation brings OnEnable but no second Awake, and no Start appears since no frame
  // has run after the activation.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButGetsNoStepsUntilEnabled) {
  auto& e = world().CreateEntity("a");
  world().BeginBuild();
  auto& r = e.AddComponent<Recorder>();
  r.label = "a";
  // Must come before EndBuild: outside a build, AddComponent would already have run OnEnable by
  // the time it returned.
  r.SetEnabled(false);
  // The empty list names no entity to wake, so the component's Awake comes from switching the
  // entity off and on below.
  world().EndBuild({});
  e.SetActive(false);
  e.SetActive(true);
  Frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake"}));
  r.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
  auto& e = world().CreateEntity("a");
  auto& child = world().CreateEntity("child", &e);
  auto& r = e.AddComponent<Recorder>();
  // The Awake and OnEnable entries already carry the old label, which does no harm because the
  // trace is cleared before the part under test.
  r.label = "a";
  child.AddComponent<Recorder>().label = "c";
  Ref<Entity> handle(&e);
  Ref<Recorder> comp(&r);
  Ref<Entity> childHandle(&child);
  Frames(1);
  g_trace.clear();
  world().Destroy(e);
  EXPECT_TRUE(handle);  // still there until step 8
  EXPECT_TRUE(comp);
  Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(childHandle);
  // The doomed pair still gets a full Update and LateUpdate. Then OnDisable runs through the whole
  // hierarchy, parent first, before the first OnDestroy.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "a.OnDisable",
                                               "c.OnDisable", "a.OnDestroy", "c.OnDestroy"}));
  // Access through a Ref whose target is gone throws instead of touching freed memory.
  EXPECT_THROW(comp->label, AbsentReferenceError);
}

TEST_F(LifecycleTest, EventSubscribersMayRemoveThemselvesAndOthersWhileRaised) {
  Event<int> ev;
  std::vector<int> calls;
  // Declared ahead of the lambdas so the first one can capture third by reference. The ids are
  // read only when the event is raised, after all three Add calls have filled them in.
  int second = 0, third = 0;
  int first = ev.Add([&](int v) {
    calls.push_back(1);
    ev.Remove(first);  // itself
    ev.Remove(third);  // one not yet called
  });
  second = ev.Add([&](int v) {
    calls.push_back(2);
    ev.Add([&](int) { calls.push_back(4); });  // joins from the next raise
  });
  third = ev.Add([&](int) { calls.push_back(3); });
  ev.Raise(0);
  // 3 is missing because the first subscriber removed it before its turn, and 4 because a
  // subscriber added during a raise is not called in that raise.
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  ev.Remove(second);
  ev.Raise(0);
  // The first and third removed themselves or were removed in the first raise and the second just
  // now, so only the one added during that raise is left.
  EXPECT_EQ(calls, (std::vector<int>{4}));
  Event<> none;
  none.Raise();  // no subscribers: nothing happens
}

TEST_F(LifecycleTest, MemberSubscriptionsRemoveByIdentityAndSkipDestroyedOwners) {
  struct Listener : Component {
    int heard = 0;
    void Hear() { ++heard; }
  };
  Event<> ev;
  auto& a = world().CreateEntity("a").AddComponent<Listener>();
  auto& b = world().CreateEntity("b").AddComponent<Listener>();
  ev.Add(&a, &Listener::Hear);
  ev.Add(&b, &Listener::Hear);
  ev.Raise();
  // Both listeners use the same method, so the removal has to match the object as well: a stays at
  // 1 while b goes on to 2.
  ev.Remove(&a, &Listener::Hear);
  ev.Raise();
  EXPECT_EQ(a.heard, 1);
  EXPECT_EQ(b.heard, 2);
  world().Destroy(b.entity());
  Frames(1);
  ev.Raise();  // b is gone: skipped, no crash
  // The one left is b's subscription. A destroyed owner is skipped when the event is raised, but
  // its entry still counts.
  EXPECT_EQ(ev.Count(), 1u);
}

}  // namespace
}  // namespace mf::test
