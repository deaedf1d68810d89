// Agents on a mesh built from a scene made by code, moved by the engine's frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedScenes.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

constexpr float kBoxHalf = 3.0f;  // world units, half footprint of the middle obstacle

// Unlike the follower fixture, Ground() here just creates the entities; a test calls Rebuild()
// itself and so chooses whether agents exist before or after the mesh.
class NavigationTest : public EngineTest {
 protected:
  NavigationSystem& nav() { return *engine_->Find<NavigationSystem>(); }

  // A 40 × 40 ground; with `box`, a 6 × 2 × 6 obstacle in its middle.
  void Ground(bool box) {
    world().CreateEntity("Ground").AddComponent<NavWalkable>().size = Vec3(40, 0, 40);
    if (box) {
      Entity& b = world().CreateEntity("Box");
      b.transform().SetPosition(Vec3(0, 1, 0));
      b.AddComponent<NavObstacle>().size = Vec3(2 * kBoxHalf, 2, 2 * kBoxHalf);
    }
  }
  // The agent is live once the component is added and can join the crowd without a frame, so the
  // speed set below must also reach an agent that has already joined.
  NavMeshAgent& Agent(Vec3 at, float speed = 3.5f) {
    Entity& e = world().CreateEntity("Enemy");
    e.transform().SetPosition(at);
    auto& a = e.AddComponent<NavMeshAgent>();
    a.speed = speed;
    return a;
  }
  static float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }
};

TEST_F(NavigationTest, AgentWalksAroundTheObstacleToItsDestination) {
  Ground(true);
  ASSERT_TRUE(nav().Rebuild());
  NavMeshAgent& agent = Agent(Vec3(-10, 0, 0.5f));
  ASSERT_TRUE(agent.SetDestination(Vec3(10, 0, 0.5f)));
  Frames(2);  // the path is planned in the crowd's first steps
  EXPECT_GT(agent.remainingDistance(), 20.0f);  // the way round is longer than the 20 straight

  bool enteredBox = false, turned = false;
  // Counts the two frames already run, so the time limits below cover the whole walk.
  int frames = 2;
  while (!agent.isStopped() && frames < 900) {
    Frames(1);
    ++frames;
    // Read from the entity's transform, so the test also covers the copying of the agent's
    // movement back to the scene.
    const Vec3 p = agent.transform().position();
    enteredBox = enteredBox || (std::abs(p.x) < kBoxHalf && std::abs(p.z) < kBoxHalf);
    // The entity faces where it walks.
    const Vec3 v = agent.velocity();
    if (glm::length(v) > 1 && glm::dot(glm::normalize(v), agent.transform().forward()) > 0.9f) turned = true;
  }
  EXPECT_TRUE(agent.isStopped());
  EXPECT_FALSE(enteredBox);
  EXPECT_TRUE(turned);
  EXPECT_LT(Flat(agent.transform().position(), Vec3(10, 0, 0.5f)), 0.2f);
  // 20+ units at 3.5 per second: about six seconds, not much more.
  EXPECT_GT(frames, 340);
  // The straight 20 units alone take 343 frames at 3.5 per second, so the lower limit catches an
  // agent that cut through the box or ran too fast; 540 frames are nine seconds.
  EXPECT_LT(frames, 540);
}

// WithParamInterface adds the parameter to the existing fixture, which is already a test class;
// TestWithParam would bring in a second Test base.
class TimeScaleWalkTest : public NavigationTest, public ::testing::WithParamInterface<float> {};

TEST_P(TimeScaleWalkTest, AgentCoversGroundInProportionToTheTimeScale) {
  Ground(false);
  ASSERT_TRUE(nav().Rebuild());
  NavMeshAgent& agent = Agent(Vec3(-15, 0, -10), 2.0f);
  agent.acceleration = 1000;  // at full speed at once
  agent.SetDestination(Vec3(15, 0, -10));
  const Vec3 start = agent.transform().position();
  TimeScaleSeam::Set(time(), GetParam());
  Frames(60);  // one real second
  EXPECT_NEAR(Flat(agent.transform().position(), start), 2.0f * GetParam(), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleWalkTest, ::testing::Values(0.0f, 1.0f, 2.0f));

TEST_F(NavigationTest, AgentEnabledBeforeTheMeshJoinsWhenItIsBuilt) {
  NavMeshAgent& agent = Agent(Vec3(5, 3, 5));  // above the ground: snapped down on joining
  EXPECT_FALSE(agent.SetDestination(Vec3(-5, 0, 5)));  // kept for later
  Frames(5);
  // Exact equality: without a mesh the agent must not touch the transform at all.
  EXPECT_EQ(agent.transform().position(), Vec3(5, 3, 5));
  Ground(false);
  ASSERT_TRUE(nav().Rebuild());
  // Checked with no frame in between, because Rebuild itself lets the waiting agents join.
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.3f);
  // Four seconds for about 10 units, which need 2.9 at full speed plus the run-up.
  Frames(240);
  EXPECT_LT(Flat(agent.transform().position(), Vec3(-5, 0, 5)), 0.2f);
}

TEST_F(NavigationTest, DisabledAgentLeavesTheCrowdAndRejoinsWhereItIsPut) {
  Ground(false);
  ASSERT_TRUE(nav().Rebuild());
  NavMeshAgent& agent = Agent(Vec3(0, 0, 0));
  // A second agent that stays put, so the counts show that just the disabled one leaves.
  Agent(Vec3(5, 0, 5));
  EXPECT_EQ(nav().CrowdAgentCount(), 2);
  agent.entity().SetActive(false);
  EXPECT_EQ(nav().CrowdAgentCount(), 1);
  // Moved while inactive: on rejoining, the agent must start from the transform and not from its
  // old place in the crowd.
  agent.transform().SetPosition(Vec3(-8, 0, 8));  // as a pool re-spawns it
  agent.entity().SetActive(true);
  EXPECT_EQ(nav().CrowdAgentCount(), 2);
  Frames(10);
  EXPECT_LT(Flat(agent.transform().position(), Vec3(-8, 0, 8)), 0.05f);  // no destination: it stays
  world().Destroy(agent.entity());
  // The count is read after a frame here, while SetActive above takes effect at once.
  Frames(1);
  EXPECT_EQ(nav().CrowdAgentCount(), 1);
}

TEST_F(NavigationTest, MovingTheEntityByCodeWarpsTheAgent) {
  Ground(false);
  ASSERT_TRUE(nav().Rebuild());
  NavMeshAgent& agent = Agent(Vec3(-10, 0, 0));
  agent.SetDestination(Vec3(-10, 0, 10));
  Frames(30);
  // No call to the agent is made; it has to notice that the transform is no longer where it left
  // it.
  agent.transform().SetPosition(Vec3(10, 0, 0));
  Frames(1);
  EXPECT_LT(Flat(agent.transform().position(), Vec3(10, 0, 0)), 0.2f);
  // From (10, 0, 0) the goal is 22.4 units away, about 6.4 seconds, so ten are enough.
  Frames(600);
  EXPECT_LT(Flat(agent.transform().position(), Vec3(-10, 0, 10)), 0.2f);  // destination kept
}

TEST_F(NavigationTest, AgentEnabledDuringASceneLoadWaitsForTheNewScenesMesh) {
  Ground(false);  // the old scene, around the origin
  ASSERT_TRUE(nav().Rebuild());
  NavMeshAgent* agent = nullptr;
  ScriptedScenes scenes;
  world().SetSceneLoader(&scenes);
  // Runs inside LoadSceneNow and captures by reference, which is how `agent` gets its value. The
  // new ground spans x 80 to 120, well apart from the old one, which ends at 20.
  scenes.build = [&](World& w, const std::string&) {
    Entity& far = w.CreateEntity("Ground");
    far.transform().SetPosition(Vec3(100, 0, 0));
    far.AddComponent<NavWalkable>().size = Vec3(40, 0, 40);
    agent = &Agent(Vec3(100, 0, 5));  // enabled while the old mesh would still be there
    return true;
  };
  ASSERT_TRUE(world().LoadSceneNow("Far"));
  ASSERT_NE(agent, nullptr);
  // No Rebuild() is called here: loading the scene builds the new mesh and lets the agent join it.
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_EQ(nav().CrowdAgentCount(), 1);
  // This message would show that the agent had tried to join the old mesh, 80 units away.
  EXPECT_FALSE(log().Contains("is not near the mesh"));
  EXPECT_LT(Flat(agent->transform().position(), Vec3(100, 0, 5)), 0.05f);
}

// An agent turned away by full movers says so, so that whoever made it can take it off the
// field; a place that comes free takes it at its next enable.
class FullMoversTest : public NavigationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullMoversTest, AgentTurnedAwayIsReportedRefused) {
  const bool avoidOthers = GetParam();
  {
    nav().crowdSettings.maxAgents = 2;
    Ground(false);
    ASSERT_TRUE(nav().Rebuild());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 3; ++i) {
      Entity& e = world().CreateEntity("Enemy");
      e.SetActive(false);
      e.transform().SetPosition(Vec3(float(i), 0, 0));
      auto& a = e.AddComponent<NavMeshAgent>();
      a.avoidOthers = avoidOthers;
      e.SetActive(true);
      agents.push_back(&a);
    }
    EXPECT_FALSE(agents[0]->isRefused());
    EXPECT_FALSE(agents[1]->isRefused());
    EXPECT_TRUE(agents[2]->isRefused());
    EXPECT_FALSE(agents[2]->isOnNavMesh());
    agents[0]->entity().SetActive(false);
    EXPECT_FALSE(agents[0]->isRefused());
    agents[2]->entity().SetActive(false);
    agents[2]->entity().SetActive(true);
    EXPECT_FALSE(agents[2]->isRefused());
    EXPECT_TRUE(agents[2]->isOnNavMesh());
  }
}

INSTANTIATE_TEST_SUITE_P(Movers, FullMoversTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? std::string("Crowd") : std::string("PathFollowers"); });

TEST_F(NavigationTest, SceneWithAgentsButNoGroundIsAnErrorAndAgentsStayIdle) {
  NavMeshAgent& agent = Agent(Vec3(1, 0, 1));
  EXPECT_FALSE(nav().Rebuild());
  EXPECT_TRUE(log().Contains("Navigation: the scene has no NavWalkable ground"));
  // False because there is no mesh to walk on, the same answer as before a mesh is built.
  EXPECT_FALSE(agent.SetDestination(Vec3(5, 0, 5)));
  Frames(30);
  EXPECT_EQ(agent.transform().position(), Vec3(1, 0, 1));
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
}

TEST_F(NavigationTest, SceneWithoutNavigationBuildsNothingQuietly) {
  world().CreateEntity("Menu");
  // Also false, but with neither ground nor agents this is a normal scene; the absence of an Error
  // line below is what separates it from the failure above.
  EXPECT_FALSE(nav().Rebuild());
  EXPECT_FALSE(nav().HasMesh());
  for (const LogLine& l : log().Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(NavigationTest, InactiveGroundIsNotWalkable) {
  Ground(false);
  world().Find("Ground")->SetActive(false);
  // An agent makes the scene need navigation, so the failure comes from the inactive ground and
  // not from a scene with nothing to build.
  Agent(Vec3(0));
  EXPECT_FALSE(nav().Rebuild());
}

// A listener that records in which frames it was told, and may act on its own watch then.
class Recorder : public NavReachListener {
 public:
  std::vector<int64_t> told;
  int dropped = 0;
  std::function<void()> then;
  const Time* time = nullptr;
  void OnReached() override {
    told.push_back(time->frameCount);
    if (then) then();
  }
  void OnWatchDropped() override { ++dropped; }
};

// The watches are checked after the agents' positions are written, from the frame after the
// one they were added in, inclusive at the reach, and a gone point counts as reached.
TEST_F(NavigationTest, ReachWatchesTellTheArrivedFromTheNextFrameOn) {
  Ground(false);
  ASSERT_TRUE(nav().Rebuild());
  NavMeshAgent& agent = Agent(Vec3(-10, 0, 0), 6);
  Entity& near = world().CreateEntity("Near");
  near.transform().SetPosition(Vec3(-10, 0, 0));  // within reach at once: told next frame only
  Entity& ahead = world().CreateEntity("Ahead");
  ahead.transform().SetPosition(Vec3(0, 0, 0));
  Entity& gone = world().CreateEntity("Gone");
  gone.transform().SetPosition(Vec3(100, 0, 100));  // far, but destroyed at the next frame's step 8
  const float reach = 1.0f;
  Recorder atNear, atAhead, atGone;
  for (Recorder* r : {&atNear, &atAhead, &atGone}) r->time = &world().time();
  NavReachWatches& w = nav().reachWatches();
  const int64_t now = world().time().frameCount;
  const auto idNear = w.Add(agent.transform(), &near, reach, now, atNear);
  const auto idAhead = w.Add(agent.transform(), &ahead, reach, now, atAhead);
  const auto idGone = w.Add(agent.transform(), &gone, reach, now, atGone);
  atNear.then = [&] { w.Remove(idNear); };  // told once, then gone
  world().Destroy(gone);
  agent.SetDestination(Vec3(10, 0, 0));
  int64_t firstWithin = -1;
  for (int f = 0; f < 5 * 60 && atAhead.told.empty(); ++f) {
    Frames(1);
    if (firstWithin < 0 && glm::distance(agent.transform().position(), ahead.transform().position()) <= reach)
      firstWithin = world().time().frameCount;
  }
  EXPECT_EQ(atNear.told, std::vector<int64_t>{now + 1});
  ASSERT_FALSE(atGone.told.empty());
  EXPECT_EQ(atGone.told.front(), now + 2);
  ASSERT_EQ(atAhead.told.size(), 1u);
  EXPECT_EQ(atAhead.told.front(), firstWithin);  // the frame its position first came within reach
  EXPECT_EQ(w.Count(), 2u);
  w.Remove(idAhead);  // the recorders go before the service
  w.Remove(idGone);
}

TEST_F(NavigationTest, ReachWatchesOutlivedByTheirListenersAreDroppedWithTheService) {
  Recorder r;
  r.time = &world().time();
  Entity& e = world().CreateEntity("Mover");
  {
    NavReachWatches watches;
    const float reach = 1.0f;
    watches.Add(e.transform(), &e, reach, 0, r);
    const auto gone = watches.Add(e.transform(), &e, reach, 0, r);
    watches.Remove(gone);
    watches.Check(0);  // added in frame 0: not yet
    EXPECT_TRUE(r.told.empty());
  }
  EXPECT_EQ(r.dropped, 1);  // the live one only
}

}  // namespace
}  // namespace mf::test
