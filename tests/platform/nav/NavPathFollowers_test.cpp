// Agents that follow their path without keeping apart from others: the same walk to the
// destination as in the crowd (round obstacles, on scaled time, stopping short by the
// stopping distance), but through each other, and switchable to the crowd on the fly.
#include <gtest/gtest.h>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationSystem.h"
#include "tests/platform/nav/NavTestMaps.h"
#include "tests/support/EngineFixture.h"

namespace mf::test {
namespace {

using navtest::InsideBox;
using navtest::kBoxHalf;

// Fixture for agents with avoidOthers off. Ground() must come first in a test, because it builds
// the mesh that the agents from Follower() join.
class FollowerTest : public EngineTest {
 protected:
  NavigationSystem& nav() { return *engine_->Find<NavigationSystem>(); }
  void Ground() {
    world().CreateEntity("Ground").AddComponent<NavWalkable>().size = Vec3(40, 0, 40);
    Entity& b = world().CreateEntity("Box");
    b.transform().SetPosition(Vec3(0, 1, 0));
    b.AddComponent<NavObstacle>().size = Vec3(2 * kBoxHalf, 2, 2 * kBoxHalf);
    ASSERT_TRUE(nav().Rebuild());
  }
  // Set up before it wakes, as a loaded one is.
  NavMeshAgent& Follower(Vec3 at) {
    // The fields are set between BeginBuild and EndBuild, so the agent wakes with avoidOthers
    // already false and registers as a follower, not first in the crowd.
    world().BeginBuild();
    Entity& e = world().CreateEntity("Walker");
    e.transform().SetPosition(at);
    auto& a = e.AddComponent<NavMeshAgent>();
    a.avoidOthers = false;
    a.speed = 4;
    // Reaches full speed almost at once, so the walking time can be worked out as distance /
    // speed.
    a.acceleration = 1000;
    world().EndBuild({&e});
    return a;
  }
  // Ignores height, which may differ a little between the mesh surface and the goal.
  static float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }
};

TEST_F(FollowerTest, WalksRoundTheObstacleAtItsSpeedAndStopsShortByItsStoppingDistance) {
  Ground();
  // Half a unit off the centre line makes the way round the +Z side the shorter one, so the route
  // is not a tie.
  NavMeshAgent& a = Follower(Vec3(-10, 0, 0.5f));
  a.stoppingDistance = 0.5f;
  EXPECT_EQ(nav().FollowerCount(), 1);
  EXPECT_EQ(nav().CrowdAgentCount(), 0);
  ASSERT_TRUE(a.SetDestination(Vec3(10, 0, 0.5f)));
  // Read before any frame has run: a follower has its path as soon as the destination is set.
  const float path = a.remainingDistance();
  EXPECT_GT(path, 20.0f);  // round the box
  int frames = 0;
  bool entered = false, faced = false;
  while (!a.isStopped() && frames < 900) {
    Frames(1);
    ++frames;
    // Accumulated over the walk, so a single frame inside the box is enough to fail the test.
    entered = entered || InsideBox(a.transform().position());
    const Vec3 v = a.velocity();
    // The length test comes first, so a zero velocity is never normalized.
    faced = faced || (glm::length(v) > 1 && glm::dot(glm::normalize(v), a.transform().forward()) > 0.9f);
  }
  EXPECT_TRUE(a.isStopped());
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(entered);
  EXPECT_TRUE(faced);
  EXPECT_NEAR(a.remainingDistance(), 0.5f, 1e-3f);
  // For a path of 21 units the walk takes (21 - 0.5) / 4 = 5.125 seconds; the tolerance of 0.05 is
  // three frames.
  EXPECT_NEAR(float(frames) / 60.0f, (path - 0.5f) / 4.0f, 0.05f);
}

TEST_F(FollowerTest, FollowersWalkThroughEachOtherWhereCrowdAgentsWouldSwerve) {
  Ground();
  NavMeshAgent& a = Follower(Vec3(-15, 0, 10));
  NavMeshAgent& b = Follower(Vec3(15, 0, 10));
  a.SetDestination(Vec3(15, 0, 10));
  b.SetDestination(Vec3(-15, 0, 10));
  float offLine = 0;
  for (int f = 0; f < 600; ++f) {
    Frames(1);
    // Tracks the largest sideways departure of either walker from the line z = 10, on which they
    // meet head-on.
    offLine = std::max({offLine, std::abs(a.transform().position().z - 10), std::abs(b.transform().position().z - 10)});
  }
  // The lane is clear of the box, so any larger departure would be a swerve around the other
  // walker.
  EXPECT_LT(offLine, 1e-3f);
  EXPECT_LT(Flat(a.transform().position(), Vec3(15, 0, 10)), 0.1f);
  EXPECT_LT(Flat(b.transform().position(), Vec3(-15, 0, 10)), 0.1f);
}

TEST_F(FollowerTest, MovingItByCodeWarpsItAndItWalksOnFromThere) {
  Ground();
  NavMeshAgent& a = Follower(Vec3(-15, 0, -10));
  a.SetDestination(Vec3(15, 0, -10));
  Frames(30);
  a.transform().SetPosition(Vec3(10, 0, 15));
  Frames(1);
  // The agent already walks on in this frame, but one step is at most 4 / 60, about 0.07.
  EXPECT_LT(Flat(a.transform().position(), Vec3(10, 0, 15)), 0.1f);
  // About 25.5 units remain, 6.4 seconds at speed 4, so ten seconds are plenty.
  Frames(600);
  EXPECT_LT(Flat(a.transform().position(), Vec3(15, 0, -10)), 0.1f);  // the destination kept
}

TEST_F(FollowerTest, SwitchingToTheCrowdKeepsItsPlaceAndDestination) {
  Ground();
  NavMeshAgent& a = Follower(Vec3(-15, 0, -10));
  a.SetDestination(Vec3(15, 0, -10));
  Frames(60);
  const Vec3 at = a.transform().position();
  a.avoidOthers = true;
  // The flag is a plain field, so the move from followers to crowd is checked after a frame has
  // run.
  Frames(1);
  EXPECT_EQ(nav().CrowdAgentCount(), 1);
  EXPECT_EQ(nav().FollowerCount(), 0);
  // Allows one step plus a small shift as the crowd places the agent on the mesh.
  EXPECT_LT(Flat(a.transform().position(), at), 0.2f);
  Frames(600);
  EXPECT_LT(Flat(a.transform().position(), Vec3(15, 0, -10)), 0.2f);
}

}  // namespace
}  // namespace mf::test
