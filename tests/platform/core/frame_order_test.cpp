// The frame as one list: every system at the steps kFramePlan gives it, in that order
// whatever order they joined in, between the component phases of the numbered frame; and
// Start at the first frame after the enable, also for an enable during input dispatch.
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedScenes.h"

namespace mf::test {
namespace {

// Pins down the order of the steps within a World frame and the frame at which a newly enabled
// component gets its Start. In the first test, probe systems and Phases components write to one
// shared trace, so system steps and component callbacks can be compared as a single list; the
// trace is cleared after two warm-up frames, so only the third is judged. The parameterized test
// instead enables a component at four different points and reads back the frame number its Start
// recorded.
std::vector<std::string> g_trace;

// These names become the prefixes in the expected trace. The switch has no default, so a compiler
// can warn when a new SystemId lacks a case here.
const char* Name(SystemId id) {
  switch (id) {
    case SystemId::Http: return "Http";
    case SystemId::Input: return "Input";
    case SystemId::Physics: return "Physics";
    case SystemId::Interface: return "Interface";
    case SystemId::Ads: return "Ads";
    case SystemId::Navigation: return "Navigation";
    case SystemId::Renderer: return "Renderer";
    case SystemId::Store: return "Store";
    case SystemId::kCount: break;
  }
  return "?";
}

// Overrides eight steps and notes each call, so the trace shows which steps the plan gives a
// system. Http, for example, appears only with BeginFrame although its probe would note the other
// seven too.
struct ProbeSystem : EngineSystem {
  std::string name;
  void Note(const char* step) { g_trace.push_back(name + "." + step); }
  void BeginFrame() override { Note("BeginFrame"); }
  void PhysicsStep(float) override { Note("PhysicsStep"); }
  void AfterUpdate(float) override { Note("AfterUpdate"); }
  void Render() override { Note("Render"); }
  void BeforeSceneLoad() override { Note("BeforeSceneLoad"); }
  void SceneUnloaded() override { Note("SceneUnloaded"); }
  void AfterSceneLoad() override { Note("AfterSceneLoad"); }
  void EndFrame() override { Note("EndFrame"); }
};

struct Phases : Component {
  void Start() override { g_trace.push_back("Start"); }
  void FixedUpdate() override { g_trace.push_back("FixedUpdate"); }
  void Update() override { g_trace.push_back("Update"); }
  void LateUpdate() override { g_trace.push_back("LateUpdate"); }
  void OnDestroy() override { g_trace.push_back("OnDestroy"); }
  // Both waits end within one frame: the first resumes after the systems' AfterUpdate, the second
  // after Render. A routine started between frames therefore leaves both entries in the next
  // frame.
  Routine Points() {
    co_await WaitForNextFrame();
    g_trace.push_back("NextFrameRoutine");
    co_await WaitForEndOfFrame();
    g_trace.push_back("EndOfFrameRoutine");
  }
};

TEST(FrameOrderTest, OneFrameRunsTheNumberedStepsWithEverySystemWhereThePlanSays) {
  Log log;
  Time time;
  World world(log, time);
  // Sized once for all ids, so the pointers handed to AddSystem stay valid; growing the vector
  // later would move the probes.
  std::vector<ProbeSystem> probes(size_t(SystemId::kCount));
  for (int i = int(SystemId::kCount) - 1; i >= 0; --i) {  // joined backwards: the plan decides
    probes[size_t(i)].name = Name(SystemId(i));
    world.AddSystem(SystemId(i), &probes[size_t(i)]);
  }
  ScriptedScenes scenes;
  scenes.build = [](World&, const std::string&) {
    g_trace.push_back("build");
    return true;
  };
  world.SetSceneLoader(&scenes);
  Entity& e = world.CreateEntity("e");
  auto& phases = e.AddComponent<Phases>();
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);  // the first physics step falls in the second frame
  phases.StartRoutine("Points", phases.Points());
  // Destroyed before the frame runs, yet still present until step 8. It therefore gets Start and
  // doubles the FixedUpdate, Update and LateUpdate entries before its OnDestroy.
  world.Destroy(world.CreateEntity("doomed").AddComponent<Phases>().entity());
  // Only requested here and performed at step 11. The entity e is not marked to survive, so the
  // second OnDestroy in the list is its own.
  world.LoadScene("Next");
  g_trace.clear();
  // The warm-up frames add up to about 0.0333 s, of which one 0.02 s step was taken, leaving
  // 0.0133 s. Adding 0.02 s gives 0.0333 s again: one step, with too little left for a second.
  world.RunFrame(0.02);  // exactly one physics step

  const std::vector<std::string> expected{
      "Http.BeginFrame", "Input.BeginFrame", "Physics.BeginFrame", "Interface.BeginFrame", "Ads.BeginFrame",  // 1
      // 2: the doomed one was enabled before this frame
      "Start",
      "FixedUpdate", "FixedUpdate", "Physics.PhysicsStep",  // 3
      "Update", "Update",                                    // 4
      "Navigation.AfterUpdate",                              // 5
      "NextFrameRoutine",                                    // 6
      "LateUpdate", "LateUpdate",                            // 7
      "OnDestroy",                                           // 8
      "Interface.Render", "Renderer.Render",                 // 9
      "EndOfFrameRoutine",                                   // 10
      // 11
      "Interface.BeforeSceneLoad", "Navigation.BeforeSceneLoad", "OnDestroy", "Store.SceneUnloaded", "build",
      "Interface.AfterSceneLoad", "Navigation.AfterSceneLoad",
      "Store.EndFrame",  // 12
  };
  EXPECT_EQ(g_trace, expected);
  // scenes is declared after world and so is destroyed first; detaching it keeps the world from
  // holding a pointer to a dead loader.
  world.SetSceneLoader(nullptr);
}

// Enables a component at one point of a frame: the Start comes at step 2 of the next frame.
struct Enabler : EngineSystem {
  Component* target = nullptr;
  int64_t atFrame = -1;
  const Time* time = nullptr;
  void BeginFrame() override {
    // With atFrame left at -1 no frame matches, so the rows that enable the component elsewhere
    // can keep this system joined.
    if (time->frameCount == atFrame) target->SetEnabled(true);
  }
};

struct Late : Component {
  int64_t startFrame = -1;
  void Start() override { startFrame = Engine::Current().time().frameCount; }
};

// Enables its target in Start or in Update, as inStart says. In the Update case the call repeats
// each frame on a target that is already enabled.
struct EnablesInUpdate : Component {
  Component* target = nullptr;
  bool inStart = false;
  void Start() override {
    if (inStart) target->SetEnabled(true);
  }
  void Update() override {
    if (!inStart) target->SetEnabled(true);
  }
};

enum class EnabledAt { BetweenFrames, InputDispatch, Start, Update };

struct StartCase {
  const char* name;
  EnabledAt when;
  int64_t startFrame;  // the enable comes in (or just before) frame 3
};

class StartTimingTest : public EngineTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTimingTest, StartComesAtTheFirstFrameAfterTheEnable) {
  const StartCase& c = GetParam();
  Entity& e = world().CreateEntity("panel");
  auto& late = e.AddComponent<Late>();
  // Start waits for a frame even though AddComponent has already enabled the component, so
  // disabling it here, before any frame has run, comes in time.
  late.SetEnabled(false);
  Enabler enabler;
  enabler.target = &late;
  enabler.time = &time();
  world().AddSystem(SystemId::Input, &enabler);  // where a button click or an ad event comes from
  Frames(2);
  switch (c.when) {
    case EnabledAt::BetweenFrames: late.SetEnabled(true); break;
    case EnabledAt::InputDispatch: enabler.atFrame = 3; break;
    case EnabledAt::Start:
    case EnabledAt::Update: {
      // Made after frame 2, so this component's own Start and first Update fall in frame 3, and so
      // does the enable it performs.
      auto& other = world().CreateEntity("button").AddComponent<EnablesInUpdate>();
      other.target = &late;
      other.inStart = c.when == EnabledAt::Start;
      break;
    }
  }
  // Runs frames 3 to 5, one more than the latest expected Start, so a Start that comes a frame
  // late shows up as a wrong number and not as -1.
  Frames(3);
  EXPECT_EQ(late.startFrame, c.startFrame);
  // enabler lives on this function's stack while the fixture's world outlives it, so it must leave
  // before the test returns.
  world().RemoveSystem(&enabler);
}

// Only an enable made before frame 3 begins gets its Start in frame 3. Input dispatch comes before
// the Start step of the same frame, yet its enable still waits for frame 4.
INSTANTIATE_TEST_SUITE_P(Points, StartTimingTest,
                         ::testing::Values(StartCase{"BetweenFrames", EnabledAt::BetweenFrames, 3},
                                           StartCase{"InputDispatch", EnabledAt::InputDispatch, 4},
                                           StartCase{"InStart", EnabledAt::Start, 4},
                                           StartCase{"InUpdate", EnabledAt::Update, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mf::test
