// Activation changed from inside activation callbacks. Each row makes the same hierarchy
//   Rig (p1, p2)
//   └─ C (c1)
// lets the probes call SetActive/SetEnabled from their Awake, OnEnable or OnDisable, and
// checks the callbacks each probe got and whether it runs at the end. Every row is played
// three ways: activated live, loaded as a scene, copied from a template.
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Reflect.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedScenes.h"

namespace mf::test {

// One thing a probe does, once, in one of its callbacks: `op` is "show"/"hide" on an entity
// ("Rig", "C") or "enable"/"disable" on a probe ("p1", "p2", "c1").
struct Act {
  std::string who, when, op, target;
};

// Shared between the fixture, which resets them before each case, and the probes. g_fired[i]
// belongs to g_acts[i], so both must have the same size.
std::vector<Act> g_acts;
std::vector<bool> g_fired;
std::map<std::string, std::vector<std::string>> g_calls;
std::set<std::string> g_updated;

struct Probe : Component {
  std::string label;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  // Kept out of g_calls, since the number of updates depends on how many frames a test runs. The
  // set only says that the probe was updated.
  void Update() override { g_updated.insert(label); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const std::string& what) {
    // Recorded before acting, so callbacks set off by the act are listed after the one that caused
    // them.
    g_calls[label].push_back(what);
    for (size_t i = 0; i < g_acts.size(); ++i)
      if (!g_fired[i] && g_acts[i].who == label && g_acts[i].when == what) {
        // Marked before Apply, because the act can lead straight back into Note for the same probe
        // and callback, which would otherwise run it again.
        g_fired[i] = true;
        Apply(entity().Root(), g_acts[i]);
      }
  }
  // Looks only at the rig and its child C, which must exist. Returns null if neither holds a probe
  // with that label.
  static Probe* Find(Entity* rig, const std::string& label) {
    for (Entity* e : {rig, rig->FindChild("C")})
      for (const auto& c : e->components())
        if (auto* p = dynamic_cast<Probe*>(c.get()); p && p->label == label) return p;
    return nullptr;
  }
  // For "show" and "hide", a target other than "C" means the rig. The other ops need a label that
  // Find can resolve, since its result is used unchecked.
  static void Apply(Entity* rig, const Act& a) {
    if (a.op == "show" || a.op == "hide") {
      Entity* e = a.target == "C" ? rig->FindChild("C") : rig;
      e->SetActive(a.op == "show");
    } else {
      Find(rig, a.target)->SetEnabled(a.op == "enable");
    }
  }
};

}  // namespace mf::test

using mf::test::Probe;
// The label is a registered field because the Copy way labels only the template's probes, and the
// test looks up the copies by those labels.
MF_TYPE(Probe, mf::Component) { t.Field("label", &Probe::label); }

namespace mf::test {
namespace {

using Calls = std::vector<std::string>;
const Calls kStarted{"Awake", "OnEnable", "Start"};

enum class Way { Live, Scene, Copy };

struct Row {
  const char* name;
  std::vector<Act> acts;
  // The child's own active flag, set before the rig comes alive.
  bool childActive = true;
  Act outside{};  // done from outside once the rig has run two frames (empty: nothing)
  // A probe left out of this map is expected to get no callbacks at all.
  std::map<std::string, Calls> calls;
  std::set<std::string> running;
};

struct Case {
  Row row;
  Way way;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.row.name; }
};

// Awake first and once, OnEnable/OnDisable alternating from OnEnable, Start once while
// enabled; ends enabled exactly when it runs.
bool WellFormed(const Calls& calls, bool runs) {
  bool awoken = false, enabled = false, started = false;
  for (const std::string& c : calls) {
    if (c == "Awake") {
      if (awoken) return false;
      awoken = true;
    } else if (!awoken) {
      // Whatever the callback, nothing may come before Awake.
      return false;
    } else if (c == "OnEnable") {
      if (enabled) return false;
      enabled = true;
    } else if (c == "OnDisable") {
      if (!enabled) return false;
      enabled = false;
    } else if (c == "Start") {
      if (started || !enabled) return false;
      started = true;
    }
  }
  // Awake, OnEnable, OnDisable is fine for a probe that does not run and wrong for one that does.
  return enabled == runs;
}

class ActivationTest : public EngineTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The acts must be in place before Make, since some of them fire while the rig is being built
    // or activated.
    g_acts = GetParam().row.acts;
    g_fired.assign(g_acts.size(), false);
    g_calls.clear();
    g_updated.clear();
  }

  // The rig's three probes, labelled before anything can call them.
  void Fill(Entity& rig, Entity& child) {
    rig.AddComponent<Probe>().label = "p1";
    rig.AddComponent<Probe>().label = "p2";
    child.AddComponent<Probe>().label = "c1";
    child.SetActive(GetParam().row.childActive);
  }

  Entity& Make() {
    switch (GetParam().way) {
      case Way::Live: {
        Entity& rig = world().CreateEntity("Rig");
        // Hidden while it is filled, because AddComponent returns before the label is set and an
        // Awake at that point would be recorded under an empty label. Showing it then activates
        // the whole hierarchy in one go.
        rig.SetActive(false);
        Fill(rig, world().CreateEntity("C", &rig));
        rig.SetActive(true);
        return rig;
      }
      case Way::Scene: {
        ScriptedScenes scenes;
        scenes.build = [this](World& w, const std::string&) {
          // Between BeginBuild and EndBuild the probes can be added and labelled before their
          // callbacks start.
          w.BeginBuild();
          Entity& rig = w.CreateEntity("Rig");
          Fill(rig, w.CreateEntity("C", &rig));
          w.EndBuild({&rig});
          return true;
        };
        world().SetSceneLoader(&scenes);
        EXPECT_TRUE(world().LoadSceneNow("Rig"));
        // The loader is a local object, so the world must let go of it before this block ends.
        world().SetSceneLoader(nullptr);
        return *world().Find("Rig");
      }
      case Way::Copy: {
        Entity& tmpl = world().CreateTemplateEntity("Rig");
        // The expected lists hold one Awake per label, so the template's own probes must stay
        // silent and only the copy may call back.
        Fill(tmpl, world().CreateTemplateEntity("C", &tmpl));
        return world().Instantiate(tmpl);
      }
    }
    return world().CreateEntity("unreachable");
  }
};

TEST_P(ActivationTest, EveryProbeRunsExactlyWhenEnabledAndActiveWithMatchingCallbacks) {
  const Row& row = GetParam().row;
  Entity& rig = Make();
  // Two frames let every probe that stays enabled get its Start before the outside act.
  Frames(2);
  if (!row.outside.op.empty()) Probe::Apply(&rig, row.outside);
  Frames(1);
  // Clears the updates of earlier frames, so the set shows who is updated after everything has
  // settled.
  g_updated.clear();
  Frames(1);

  Entity& child = *rig.FindChild("C");
  EXPECT_EQ(child.activeInHierarchy(), rig.activeInHierarchy() && child.activeSelf());
  std::set<std::string> running;
  for (const std::string label : {"p1", "p2", "c1"}) {
    const Probe* p = Probe::Find(&rig, label);
    ASSERT_NE(p, nullptr);
    const bool runs = p->running();
    // Holds for every row, whatever callbacks it lists: running means enabled on an entity that is
    // active in the hierarchy.
    EXPECT_EQ(runs, p->enabled() && p->entity().activeInHierarchy()) << label;
    EXPECT_TRUE(WellFormed(g_calls[label], runs)) << label;
    EXPECT_EQ(g_calls[label], row.calls.count(label) ? row.calls.at(label) : Calls{}) << label;
    if (runs) running.insert(label);
  }
  EXPECT_EQ(running, row.running);
  EXPECT_EQ(g_updated, row.running);  // exactly the running ones get their per-frame steps
  // An act that never fired would leave its row testing nothing.
  for (size_t i = 0; i < g_acts.size(); ++i) EXPECT_TRUE(g_fired[i]) << "act " << i << " never came";
}

// Probes come alive one at a time: when p1 hides the rig in OnEnable, p2 never gets Awake, but
// when p1 only disables p2, p2 still gets Awake without OnEnable. Order matters on the way down
// too. If p1 shows the rig again from its own OnDisable, p2 and c1 notice nothing. If c1 does so,
// p1 and p2 were already disabled, and all three get OnEnable again. Start is not repeated in
// either case.
const Row kRows[] = {
    {"NothingNested", {}, true, {}, {{"p1", kStarted}, {"p2", kStarted}, {"c1", kStarted}}, {"p1", "p2", "c1"}},
    {"ParentHidesItselfInOnEnable",
     {{"p1", "OnEnable", "hide", "Rig"}},
     true,
     {},
     {{"p1", {"Awake", "OnEnable", "OnDisable"}}},
     {}},
    {"ComponentHidesItsEntityInAwake", {{"p1", "Awake", "hide", "Rig"}}, true, {}, {{"p1", {"Awake"}}}, {}},
    {"ChildHidesParentInAwake",
     {{"c1", "Awake", "hide", "Rig"}},
     true,
     {},
     {{"p1", {"Awake", "OnEnable", "OnDisable"}}, {"p2", {"Awake", "OnEnable", "OnDisable"}}, {"c1", {"Awake"}}},
     {}},
    {"ChildHidesParentInOnEnable",
     {{"c1", "OnEnable", "hide", "Rig"}},
     true,
     {},
     {{"p1", {"Awake", "OnEnable", "OnDisable"}},
      {"p2", {"Awake", "OnEnable", "OnDisable"}},
      {"c1", {"Awake", "OnEnable", "OnDisable"}}},
     {}},
    {"DisablesItselfInOnEnable",
     {{"p1", "OnEnable", "disable", "p1"}},
     true,
     {},
     {{"p1", {"Awake", "OnEnable", "OnDisable"}}, {"p2", kStarted}, {"c1", kStarted}},
     {"p2", "c1"}},
    {"DisablesTheNextOneInOnEnable",
     {{"p1", "OnEnable", "disable", "p2"}},
     true,
     {},
     {{"p1", kStarted}, {"p2", {"Awake"}}, {"c1", kStarted}},
     {"p1", "c1"}},
    {"HidesTheChildInAwake",
     {{"p1", "Awake", "hide", "C"}},
     true,
     {},
     {{"p1", kStarted}, {"p2", kStarted}},
     {"p1", "p2"}},
    {"ShowsTheInactiveChildInOnEnable",
     {{"p1", "OnEnable", "show", "C"}},
     false,
     {},
     {{"p1", kStarted}, {"p2", kStarted}, {"c1", kStarted}},
     {"p1", "p2", "c1"}},
    {"ParentShownAgainFromItsOnDisable",
     {{"p1", "OnDisable", "show", "Rig"}},
     true,
     {"", "", "hide", "Rig"},
     {{"p1", {"Awake", "OnEnable", "Start", "OnDisable", "OnEnable"}}, {"p2", kStarted}, {"c1", kStarted}},
     {"p1", "p2", "c1"}},
    {"ParentShownAgainFromTheChildsOnDisable",
     {{"c1", "OnDisable", "show", "Rig"}},
     true,
     {"", "", "hide", "Rig"},
     {{"p1", {"Awake", "OnEnable", "Start", "OnDisable", "OnEnable"}},
      {"p2", {"Awake", "OnEnable", "Start", "OnDisable", "OnEnable"}},
      {"c1", {"Awake", "OnEnable", "Start", "OnDisable", "OnEnable"}}},
     {"p1", "p2", "c1"}},
    {"EnabledAgainFromItsOnDisable",
     {{"p1", "OnDisable", "enable", "p1"}},
     true,
     {"", "", "disable", "p1"},
     {{"p1", {"Awake", "OnEnable", "Start", "OnDisable", "OnEnable"}}, {"p2", kStarted}, {"c1", kStarted}},
     {"p1", "p2", "c1"}},
    {"HiddenFromOutsideThenHidesTheChildInOnDisable",
     {{"p1", "OnDisable", "hide", "C"}},
     true,
     {"", "", "hide", "Rig"},
     {{"p1", {"Awake", "OnEnable", "Start", "OnDisable"}},
      {"p2", {"Awake", "OnEnable", "Start", "OnDisable"}},
      {"c1", {"Awake", "OnEnable", "Start", "OnDisable"}}},
     {}},
};

// Thirteen rows played three ways give 39 cases.
std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (const Row& r : kRows)
    for (Way w : {Way::Live, Way::Scene, Way::Copy}) out.push_back({r, w});
  return out;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // Indexed by the enum's value, so the order must match Way.
  const char* way[] = {"Live", "Scene", "Copy"};
  return std::string(info.param.row.name) + "_" + way[int(info.param.way)];
}

INSTANTIATE_TEST_SUITE_P(Nested, ActivationTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace mf::test
