/*
 * Drives NavCrowd directly, without an engine, by calling Update with chosen step lengths on a 40
 * × 40 ground with a box in the middle. A test adds an agent, gives it a destination, steps the
 * crowd and then reads position, velocity, facing and path state back through the agent's id.
 * Scaled time is simulated by changing the step length. Walks along z = ±12 have a clear lane,
 * while walks near z = 0 must go round the box.
 */
#include "platform/nav/NavCrowd.h"

#include <gtest/gtest.h>

#include "tests/platform/nav/NavTestMaps.h"

namespace mf {
namespace {

using navtest::BuildOrFail;
using navtest::GroundWithBox;
using navtest::InsideBox;

constexpr float kFrame = 1.0f / 60.0f;  // seconds, one headless frame

class NavCrowdTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a crowd that
  // was not created.
  void SetUp() override { ASSERT_TRUE(crowd.Create(mesh, {}, log)); }

  // Steps frames of `dt` until the agent stops (or `maxFrames`); returns frames run.
  int RunUntilStopped(int id, float dt = kFrame, int maxFrames = 6000) {
    for (int f = 0; f < maxFrames; ++f) {
      crowd.Update(dt);
      if (crowd.IsStopped(id)) return f + 1;
    }
    // The same value comes back when the agent stops on the very last frame, so callers check
    // IsStopped rather than the count. The default limit is 100 seconds of walking.
    return maxFrames;
  }

  // The order of these members matters: the mesh's initializer writes to the log, and destruction
  // in reverse order removes the crowd before the mesh it was created on.
  Log log;
  NavMesh mesh = BuildOrFail(GroundWithBox(), log);
  NavCrowd crowd;
};

TEST_F(NavCrowdTest, WalksAroundTheBoxAndStopsWithinStoppingDistance) {
  const NavAgentParams params{.stoppingDistance = 0.5f};
  const int id = crowd.AddAgent(Vec3(-12, 0, 0), params);
  ASSERT_TRUE(crowd.IsValid(id));
  const Vec3 goal(12, 0, 0);
  crowd.SetDestination(id, goal);
  float widest = 0;
  int frames = 0;
  // The stop condition is tested before the step, so on exit `frames` is the number of updates
  // that were run. The cap of 3000 is 50 seconds.
  for (; frames < 3000 && !crowd.IsStopped(id); ++frames) {
    crowd.Update(kFrame);
    const Vec3 p = crowd.Position(id);
    ASSERT_FALSE(InsideBox(p)) << "frame " << frames << " at " << p.x << ", " << p.z;
    widest = std::max(widest, std::abs(p.z));
    // Sampled early in the walk, when the agent must be under way; after arrival HasPath is
    // expected to be false.
    if (frames == 10) {
      EXPECT_TRUE(crowd.HasPath(id));
    }
  }
  ASSERT_TRUE(crowd.IsStopped(id)) << "still " << crowd.RemainingDistance(id) << " to go";
  EXPECT_GT(widest, navtest::kBoxHalf) << "it must have gone round, not through";
  EXPECT_LE(glm::distance(crowd.Position(id), goal), params.stoppingDistance + 0.01f);
  EXPECT_LE(crowd.RemainingDistance(id), params.stoppingDistance + 0.01f);
  EXPECT_FALSE(crowd.HasPath(id));
  EXPECT_NEAR(glm::length(crowd.Velocity(id)), 0, 1e-4f);
  // ~24 units of path at 3.5 units per second, plus turning: no dawdling either.
  EXPECT_LT(frames, 60 * 12);
}

TEST_F(NavCrowdTest, StopsAtItsStoppingDistanceNotBeforeOrPast) {
  for (float stop : {0.0f, 1.0f, 4.0f}) {
    SCOPED_TRACE(stop);
    const int id = crowd.AddAgent(Vec3(-15, 0, 12), NavAgentParams{.stoppingDistance = stop});
    crowd.SetDestination(id, Vec3(15, 0, 12));
    RunUntilStopped(id);
    ASSERT_TRUE(crowd.IsStopped(id));
    const float gap = glm::distance(crowd.Position(id), Vec3(15, 0, 12));
    // A stopping distance of 0 still allows a gap of 0.06, because the agent counts as arrived a
    // little before the exact point. For 4 the limit is 4.01.
    EXPECT_LE(gap, std::max(stop, 0.05f) + 0.01f);
    // At 3.5 units per second one frame covers about 0.06, so 0.1 leaves room for a single step of
    // overshoot. With stop 0 this check cannot fail.
    EXPECT_GE(gap, stop - 0.1f) << "one frame's walk at most past the stop";
    // Clears the lane, so the next agent starts at the same spot with nobody standing near its
    // goal.
    crowd.RemoveAgent(id);
  }
}

// Scaled time: the same frames at time scale 2 cover twice the ground of time scale 1.
TEST_F(NavCrowdTest, TimeScaleScalesGroundCovered) {
  // Each measurement gets its own crowd, so walks cannot influence one another. The checks inside
  // are EXPECT because ASSERT returns without a value and so cannot be used in a function that
  // returns a float.
  auto walked = [&](float timeScale, int frames, float acceleration) {
    NavCrowd c;
    EXPECT_TRUE(c.Create(mesh, {}, log));
    const int id = c.AddAgent(Vec3(-15, 0, 12), NavAgentParams{.acceleration = acceleration});
    c.SetDestination(id, Vec3(15, 0, 12));
    for (int f = 0; f < frames; ++f) c.Update(kFrame * timeScale);
    EXPECT_FALSE(c.IsStopped(id)) << "must be measured before arrival";
    return glm::distance(c.Position(id), Vec3(-15, 0, 12));
  };
  // At full speed from the start, distance per real second doubles.
  const float one = walked(1, 30, 1000);
  // Thirty frames are half a second, about 1.75 units at 3.5 per second; this makes sure the
  // doubling below is not a comparison of near-zero distances.
  EXPECT_GT(one, 1.5f);
  EXPECT_NEAR(walked(2, 30, 1000), 2 * one, 0.03f * one);
  // With ordinary acceleration, scale 2 for N frames matches scale 1 for 2N frames.
  EXPECT_NEAR(walked(2, 30, 8), walked(1, 60, 8), 0.05f);
  // Exact zero is meant: the agent was placed precisely at its start and 120 steps of length zero
  // must not shift it.
  EXPECT_EQ(walked(0, 120, 8), 0.0f);
}

TEST_F(NavCrowdTest, TimeScaleZeroFreezesEverything) {
  const int id = crowd.AddAgent(Vec3(-15, 0, 0), {});
  crowd.SetDestination(id, Vec3(15, 0, 0));
  // Half a second of real steps first, so that there is motion and a path to freeze.
  for (int f = 0; f < 30; ++f) crowd.Update(kFrame);
  const Vec3 at = crowd.Position(id);
  const Quat facing = crowd.Facing(id);
  for (int f = 0; f < 120; ++f) crowd.Update(0);
  EXPECT_EQ(crowd.Position(id), at);
  EXPECT_EQ(crowd.Facing(id), facing);
  EXPECT_TRUE(crowd.HasPath(id));
}

TEST_F(NavCrowdTest, LargeStepsStayOnTheMeshAndArriveAsSmallOnes) {
  const int small = crowd.AddAgent(Vec3(-12, 0, -1), {});
  // `big` below repeats this agent's walk with the same start and goal. Both runs cover 20
  // simulated seconds, 1200 steps here against 20 there.
  const int large = crowd.AddAgent(Vec3(-12, 0, 1), {});
  crowd.SetDestination(small, Vec3(12, 0, -1));
  crowd.SetDestination(large, Vec3(12, 0, 1));
  for (int f = 0; f < 20 * 60; ++f) crowd.Update(kFrame);
  NavCrowd big;
  ASSERT_TRUE(big.Create(mesh, {}, log));
  const int id = big.AddAgent(Vec3(-12, 0, 1), {});
  big.SetDestination(id, Vec3(12, 0, 1));
  for (int f = 0; f < 20; ++f) {
    big.Update(1.0f);  // a slow frame at a high time scale
    // Checked after every step, since one second at full speed is 3.5 units, enough to cut a
    // corner of the box if the step were taken in one straight move.
    ASSERT_TRUE(mesh.IsOnMesh(big.Position(id)));
    ASSERT_FALSE(InsideBox(big.Position(id)));
  }
  EXPECT_TRUE(big.IsStopped(id));
  EXPECT_TRUE(crowd.IsStopped(large));
  EXPECT_LE(glm::distance(big.Position(id), Vec3(12, 0, 1)), 0.1f);
}

TEST_F(NavCrowdTest, DestinationsOffTheMeshAreClampedToTheNearestReachablePoint) {
  NavGeometry g = GroundWithBox();
  // The island spans z 29 to 35 and the main ground ends at 20, so there is walkable mesh at the
  // asked point but no way to it.
  g.AddGround(Vec3(0, 0, 32), 6, 6);  // an island nobody can walk to
  NavMesh islands = BuildOrFail(g, log);
  NavCrowd c;
  ASSERT_TRUE(c.Create(islands, {}, log));
  const float edge = navtest::kBorder;
  struct Case {
    const char* what;
    Vec3 asked;
    Vec3 expected;
  };
  const Case cases[] = {
      {"past the border", Vec3(24, 0, 5), Vec3(edge, 0, 5)},
      {"inside the box", Vec3(0, 0, -2.0f), Vec3(0, 0, -navtest::kHoleEdge)},
      {"on an unreachable island", Vec3(1, 0, 32), Vec3(1, 0, edge)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int id = c.AddAgent(Vec3(-10, 0, -10), {});
    c.SetDestination(id, k.asked);
    for (int f = 0; f < 3000 && !c.IsStopped(id); ++f) c.Update(kFrame);
    ASSERT_TRUE(c.IsStopped(id));
    // No reachable point is notably nearer the asked one than where the agent ended.
    const Vec3 p = c.Position(id);
    // Compares distances to the asked point, not positions, so an equally near point also passes.
    // For (24, 0, 5) the nearest edge is at x = 19.3, so the agent may end at most 4.7 + 0.25
    // away.
    EXPECT_LE(glm::distance(p, k.asked), glm::distance(k.expected, k.asked) + navtest::kEdgeTolerance)
        << p.x << ", " << p.z;
    EXPECT_TRUE(islands.IsOnMesh(p));
    // Destination reports the clamped point, which is why it is compared with where the agent
    // stands and not with `asked`.
    EXPECT_LE(glm::distance(c.Destination(id), p), 0.06f);
    c.RemoveAgent(id);
  }
}

TEST_F(NavCrowdTest, TheLastDestinationSetWins) {
  const int id = crowd.AddAgent(Vec3(-10, 0, 10), {});
  crowd.SetDestination(id, Vec3(10, 0, 10));
  // The first destination is already being walked to when it is replaced; the second is replaced
  // before any update sees it.
  crowd.Update(kFrame);
  crowd.SetDestination(id, Vec3(-10, 0, -10));
  crowd.SetDestination(id, Vec3(-16, 0, 16));
  RunUntilStopped(id);
  EXPECT_LE(glm::distance(crowd.Position(id), Vec3(-16, 0, 16)), 0.06f);
}

TEST_F(NavCrowdTest, AgentsMeetingHeadOnPassWithoutOverlapAndBothArrive) {
  const NavAgentParams params{.radius = 0.5f};
  const int a = crowd.AddAgent(Vec3(-12, 0, 12), params);
  const int b = crowd.AddAgent(Vec3(12, 0, 12), params);
  crowd.SetDestination(a, Vec3(12, 0, 12));
  crowd.SetDestination(b, Vec3(-12, 0, 12));
  // Larger than the starting gap of 24, so the first frame sets it.
  float closest = 100;
  for (int f = 0; f < 1200 && !(crowd.IsStopped(a) && crowd.IsStopped(b)); ++f) {
    crowd.Update(kFrame);
    closest = std::min(closest, glm::distance(crowd.Position(a), crowd.Position(b)));
  }
  EXPECT_TRUE(crowd.IsStopped(a));
  EXPECT_TRUE(crowd.IsStopped(b));
  // Two radii of 0.5 touch at a centre distance of 1; an overlap of up to 0.1 is tolerated.
  EXPECT_GE(closest, 2 * params.radius - 0.1f) << "they walked through each other";
}

TEST_F(NavCrowdTest, FacingTurnsTowardMotionAtTheAngularSpeed) {
  // Starts facing +Z; the way is along +X, a quarter turn away.
  const int id = crowd.AddAgent(Vec3(-15, 0, 12), NavAgentParams{.acceleration = 100,
                                                                  .angularSpeed = 90});
  crowd.SetDestination(id, Vec3(15, 0, 12));
  for (int f = 0; f < 30; ++f) crowd.Update(kFrame);
  // The arc cosine gives an angle without a sign, so a turn toward -X would look the same; the
  // check on x below tells them apart.
  const float turned = glm::degrees(std::acos(glm::dot(Forward(crowd.Facing(id)), Vec3(0, 0, 1))));
  EXPECT_LE(turned, 45.0f + 1.0f) << "90 degrees per second for half a second";
  EXPECT_GT(turned, 40.0f);
  EXPECT_GT(Forward(crowd.Facing(id)).x, 0) << "turning the short way, toward +X";
  // One more second allows 90 degrees, more than the 45 or so still missing. The agent is still
  // walking then, so its velocity can be normalized.
  for (int f = 0; f < 60; ++f) crowd.Update(kFrame);
  const Vec3 heading = glm::normalize(crowd.Velocity(id));
  EXPECT_GT(glm::dot(Forward(crowd.Facing(id)), heading), 0.999f);
  EXPECT_GT(glm::dot(Forward(crowd.Facing(id)), Forward(LookRotation(heading))), 0.999f);
  EXPECT_NEAR(Up(crowd.Facing(id)).y, 1, 1e-5f) << "yaw only";
}

TEST_F(NavCrowdTest, WarpAndParamsTakeEffect) {
  const int id = crowd.AddAgent(Vec3(-15, 0, 12), NavAgentParams{.acceleration = 1000});
  crowd.SetDestination(id, Vec3(15, 0, 12));
  crowd.Warp(id, Vec3(-15, 0, -12));
  EXPECT_NEAR(glm::distance(crowd.Position(id), Vec3(-15, 0, -12)), 0, 0.01f);
  // The whole struct is passed, so the acceleration is repeated; left out, it would carry its
  // default.
  crowd.SetParams(id, NavAgentParams{.speed = 1, .acceleration = 1000});
  for (int f = 0; f < 60; ++f) crowd.Update(kFrame);
  EXPECT_NEAR(glm::length(crowd.Velocity(id)), 1, 0.05f);
  EXPECT_EQ(crowd.Params(id).speed, 1);
  // The straight line is 38.4 units and crosses the box, so at speed 1 the walk takes around 40
  // seconds, well inside the default frame limit.
  RunUntilStopped(id);
  EXPECT_LE(glm::distance(crowd.Position(id), Vec3(15, 0, 12)), 0.06f) << "kept its destination";
}

TEST_F(NavCrowdTest, StaleIdsAreRefusedAndLogged) {
  const int first = crowd.AddAgent(Vec3(-10, 0, 10), {});
  crowd.RemoveAgent(first);
  const int second = crowd.AddAgent(Vec3(10, 0, 10), {});
  ASSERT_NE(first, second) << "a reused slot must not revive the old id";
  EXPECT_FALSE(crowd.IsValid(first));
  // Emptied so that the count below covers just the three refused calls, one line each.
  log.Clear();
  crowd.SetDestination(first, Vec3(0));
  crowd.Warp(first, Vec3(0));
  crowd.RemoveAgent(first);
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_TRUE(log.Contains("no agent with id"));
  EXPECT_EQ(crowd.AgentCount(), 1);
  // The agent that may have taken over the slot must not be moved by the stale Warp.
  EXPECT_NEAR(glm::distance(crowd.Position(second), Vec3(10, 0, 10)), 0, 0.01f);
  EXPECT_FALSE(crowd.IsValid(NavCrowd::kInvalidAgent));
}

TEST_F(NavCrowdTest, RefusesBadAgentsAndOverfill) {
  // The point lies 30 units beyond the ground's edge.
  EXPECT_EQ(crowd.AddAgent(Vec3(0, 0, 50), {}), NavCrowd::kInvalidAgent) << "no mesh near";
  EXPECT_EQ(crowd.AddAgent(Vec3(-10, 0, 0), NavAgentParams{.speed = -1}), NavCrowd::kInvalidAgent);
  EXPECT_TRUE(log.Contains("speed"));
  // The default crowd takes 256 agents, all walking.
  std::vector<int> ids;
  for (int i = 0; i < 256; ++i) {
    // A 16 × 16 grid with 2.3 between agents, from -18 to 16.5; i = 17 is column 1, row 1, at
    // (-15.7, 0, -15.7). Nine of the points fall inside the box and must still be accepted. Goals
    // are mirrored through the centre, so the agents crowd each other.
    const Vec3 at(-18.0f + static_cast<float>(i % 16) * 2.3f, 0, -18.0f + static_cast<float>(i / 16) * 2.3f);
    ids.push_back(crowd.AddAgent(at, NavAgentParams{.radius = 0.4f}));
    ASSERT_TRUE(crowd.IsValid(ids.back())) << i;
    crowd.SetDestination(ids.back(), -at);
  }
  EXPECT_EQ(crowd.AddAgent(Vec3(-10, 0, 0), {}), NavCrowd::kInvalidAgent);
  EXPECT_TRUE(log.Contains("the crowd is full (256 agents)"));
  for (int f = 0; f < 60; ++f) crowd.Update(kFrame);
  for (int id : ids) ASSERT_TRUE(mesh.IsOnMesh(crowd.Position(id)));
}

TEST_F(NavCrowdTest, ARebuiltMeshStopsTheOldCrowd) {
  const int id = crowd.AddAgent(Vec3(-10, 0, 10), {});
  crowd.SetDestination(id, Vec3(10, 0, 10));
  // Rebuilding in place keeps the same NavMesh object, so the crowd has to notice the change by
  // itself.
  ASSERT_TRUE(mesh.Build(GroundWithBox(), {}, log));
  crowd.Update(kFrame);
  crowd.Update(kFrame);
  // Two updates but one line: the error is not repeated on each frame.
  EXPECT_EQ(log.Count("NavCrowd.Update: the mesh was rebuilt; create the crowd again"), 1u);
  NavCrowd fresh;
  EXPECT_FALSE(fresh.Create(NavMesh{}, {}, log));
  EXPECT_TRUE(log.Contains("not built"));
}

}  // namespace
}  // namespace mf
