// Destruction callbacks that change the hierarchy, and scene unloads whose callbacks make
// entities. A child moved out of a dying hierarchy before its own OnDestroy lives on under
// its new parent, as a weapon hands its loaded projectiles back to the pool.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedScenes.h"

namespace mf::test {
namespace {

std::vector<std::string> g_trace;

// Notes its callbacks as "label.Callback" and runs a hook in OnDisable or OnDestroy.
struct Witness : Component {
  std::string label;
  std::function<void(Witness&)> onDisable, onDestroy;
  bool updated = false;
  void Awake() override { g_trace.push_back(label + ".Awake"); }
  void OnEnable() override { g_trace.push_back(label + ".OnEnable"); }
  void Update() override { updated = true; }
  void OnDisable() override {
    g_trace.push_back(label + ".OnDisable");
    if (auto hook = std::exchange(onDisable, nullptr)) hook(*this);
  }
  void OnDestroy() override {
    g_trace.push_back(label + ".OnDestroy");
    if (auto hook = std::exchange(onDestroy, nullptr)) hook(*this);
  }
};

Witness& Watch(Entity& e, std::string label) {
  auto& w = e.AddComponent<Witness>();
  w.label = std::move(label);
  return w;
}

// Unit (u) holds a Weapon child (w) holding a Projectile (p); the Pool (pool) and an
// inactive Shelf stand apart. The row's hook runs in a callback while the unit is destroyed.
struct Rig {
  Entity *unit, *weapon, *projectile, *pool, *shelf, *stranger;
  Witness *u, *w, *p;
};

struct HookRow {
  const char* name;
  bool inDestroy;                          // the hook runs in the unit's OnDestroy, else its OnDisable
  std::function<void(Rig&)> hook;
  std::vector<std::string> trace;          // from the destruction on
  const char* projectileParent;            // where the projectile ends, or null when destroyed
  bool projectileRuns;
  friend void PrintTo(const HookRow& r, std::ostream* os) { *os << r.name; }
};

class DyingHierarchyTest : public EngineTest, public ::testing::WithParamInterface<HookRow> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_trace.clear();
  }
};

TEST_P(DyingHierarchyTest, CallbacksRunParentFirstAndWhatLeavesInTimeLivesOn) {
  const HookRow& row = GetParam();
  Rig r{};
  r.unit = &world().CreateEntity("Unit");
  r.weapon = &world().CreateEntity("Weapon", r.unit);
  r.projectile = &world().CreateEntity("Projectile", r.weapon);
  r.pool = &world().CreateEntity("Pool");
  r.shelf = &world().CreateEntity("Shelf");
  r.shelf->SetActive(false);
  r.stranger = &world().CreateEntity("Stranger");
  r.u = &Watch(*r.unit, "u");
  r.w = &Watch(*r.weapon, "w");
  r.p = &Watch(*r.projectile, "p");
  Watch(*r.stranger, "s");
  (row.inDestroy ? r.u->onDestroy : r.u->onDisable) = [&](Witness&) { row.hook(r); };
  Ref<Entity> projectile(r.projectile), stranger(r.stranger);
  Frames(1);
  g_trace.clear();

  world().Destroy(*r.unit);
  Frames(1);
  EXPECT_EQ(g_trace, row.trace);
  if (row.projectileParent) {
    ASSERT_TRUE(projectile);
    ASSERT_NE(projectile->parent(), nullptr);
    EXPECT_EQ(projectile->parent()->name(), row.projectileParent);
    EXPECT_EQ(r.p->running(), row.projectileRuns);
    EXPECT_EQ(r.p->running(), r.p->isActiveAndEnabled());
    r.p->updated = false;
    Frames(1);
    EXPECT_EQ(r.p->updated, row.projectileRuns);  // lives on, in step with its state
  } else {
    EXPECT_FALSE(projectile);
  }
}

const std::vector<std::string> kWhole{"u.OnDisable", "w.OnDisable", "p.OnDisable",
                                      "u.OnDestroy", "w.OnDestroy", "p.OnDestroy"};

INSTANTIATE_TEST_SUITE_P(
    Rows, DyingHierarchyTest,
    ::testing::Values(
        HookRow{"NothingMoves", false, [](Rig&) {}, kWhole, nullptr, false},
        HookRow{"ProjectileToThePoolInOnDisable", false, [](Rig& r) { r.projectile->SetParent(r.pool); },
                {"u.OnDisable", "w.OnDisable", "u.OnDestroy", "w.OnDestroy"}, "Pool", true},
        HookRow{"ProjectileToThePoolInOnDestroy", true, [](Rig& r) { r.projectile->SetParent(r.pool); },
                {"u.OnDisable", "w.OnDisable", "p.OnDisable", "u.OnDestroy", "p.OnEnable", "w.OnDestroy"}, "Pool",
                true},
        HookRow{"ProjectileOntoAnInactiveShelfInOnDestroy", true, [](Rig& r) { r.projectile->SetParent(r.shelf); },
                {"u.OnDisable", "w.OnDisable", "p.OnDisable", "u.OnDestroy", "w.OnDestroy"}, "Shelf", false},
        HookRow{"WeaponLeavesWithItsProjectile", true, [](Rig& r) { r.weapon->SetParent(r.pool); },
                {"u.OnDisable", "w.OnDisable", "p.OnDisable", "u.OnDestroy", "w.OnEnable", "p.OnEnable"}, "Weapon",
                true},
        HookRow{"StrangerMovedInIsDestroyedToo", false, [](Rig& r) { r.stranger->SetParent(r.weapon); },
                {"u.OnDisable", "s.OnDisable", "w.OnDisable", "p.OnDisable", "u.OnDestroy", "w.OnDestroy",
                 "p.OnDestroy", "s.OnDestroy"},
                nullptr, false},
        HookRow{"ChildMadeInOnDestroyNeverWakes", true,
                [](Rig& r) { Watch(r.unit->world().CreateEntity("Spark", r.weapon), "spark"); }, kWhole, nullptr,
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- scene unloads ------------------------------------------------------------------------

struct UnloadRow {
  const char* name;
  bool inDestroy;  // makes its entity in OnDestroy, else in OnDisable
  bool endless;    // every entity made makes another when it goes
  friend void PrintTo(const UnloadRow& r, std::ostream* os) { *os << r.name; }
};

// Makes a root entity (with another maker, when endless) as the scene goes.
struct Maker : Component {
  bool inDestroy = false, endless = false;
  void OnDisable() override {
    if (!inDestroy) Make();
  }
  void OnDestroy() override {
    if (inDestroy) Make();
  }
  void Make() {
    Entity& e = world().CreateEntity("Effect");
    if (endless) {
      auto& m = e.AddComponent<Maker>();
      m.inDestroy = inDestroy;
      m.endless = true;
    }
  }
};

class SceneUnloadTest : public EngineTest, public ::testing::WithParamInterface<UnloadRow> {};

TEST_P(SceneUnloadTest, EverythingNotMarkedToSurviveGoesAlsoWhatTheUnloadMade) {
  const UnloadRow& row = GetParam();
  ScriptedScenes scenes;
  scenes.build = [](World& w, const std::string&) {
    w.CreateEntity("FromNext");
    return true;
  };
  world().SetSceneLoader(&scenes);
  world().DontDestroyOnLoad(world().CreateEntity("Keep"));
  auto& maker = world().CreateEntity("Old").AddComponent<Maker>();
  maker.inDestroy = row.inDestroy;
  maker.endless = row.endless;
  ASSERT_TRUE(world().LoadSceneNow("Next"));
  std::vector<std::string> roots;
  for (const Entity* e : world().roots())
    if (e->name() != "Effect") roots.push_back(e->name());
  EXPECT_EQ(roots, (std::vector<std::string>{"Keep", "FromNext"}));
  EXPECT_EQ(log().Contains("keep making entities"), row.endless);
  if (!row.endless) {
    EXPECT_EQ(world().roots().size(), 2u);  // no effect survives the unload
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SceneUnloadTest,
                         ::testing::Values(UnloadRow{"MadeInOnDisable", false, false},
                                           UnloadRow{"MadeInOnDestroy", true, false},
                                           UnloadRow{"MadeForEverInOnDisable", false, true},
                                           UnloadRow{"MadeForEverInOnDestroy", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mf::test
