// Enemies walking the navigation mesh to their destination or along waypoints, and leaving
// the field (refilled, back in the pool) when they arrive.
#include <gtest/gtest.h>

#include "game/core/SaveManager.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationSystem.h"
#include "tests/game/battle/BattleFixture.h"

namespace mf::test {
namespace {

// Lays a flat 30 by 30 ground, rebuilds the navigation mesh over it and prepares one
// inactive-until-spawned enemy template with its agent tuned for predictable timing. A test places
// a copy with Walk, marks goals with Point, hands them to MoveToDestination and then steps frames.
// Arrival shows as the entity turning inactive, because reaching the goal returns it to the pool.
class MovementTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PoolManager();
    world().CreateEntity("Ground").AddComponent<NavWalkable>().size = Vec3(30, 0, 30);
    // The ground has to exist before this call for the mesh to cover it. A failed rebuild is fatal
    // here, so the test body does not run.
    ASSERT_TRUE(engine_->Find<NavigationSystem>()->Rebuild());
    walker_ = &Enemy("Walker");
    auto& agent = walker_->AddComponent<NavMeshAgent>();
    agent.speed = 3;
    agent.acceleration = 100;
    agent.radius = 0.4f;
    agent.stoppingDistance = 0.1f;
    // Wider than the agent's stopping distance of 0.1, so the enemy comes within reach of the pool
    // before the agent halts.
    walker_->GetComponent<EnemyMovement>()->returnToPoolDistance = 0.5f;
  }
  Entity& Point(Vec3 at) {
    Entity& e = world().CreateEntity("Point");
    e.transform().SetPosition(at);
    return e;
  }
  EnemyMovement& Walk(Vec3 from) { return *Spawn(*walker_, from).GetComponent<EnemyMovement>(); }

  Entity* walker_ = nullptr;
};

TEST_F(MovementTest, AnEnemyWalksToItsDestinationAndLeavesRefilled) {
  EnemyMovement& m = Walk(Vec3(0, 0, -10));
  Entity& goal = Point(Vec3(0, 0, 5));
  m.MoveToDestination(goal);
  Frames(1);
  m.GetComponent<HealthController>()->currentHealth = 1;  // hurt on the way
  EXPECT_TRUE(m.movingToDestination);
  Frames(60);
  EXPECT_GT(m.transform().position().z, -8.0f);
  // The path is 15 units at 3 a second, about 5 seconds; one second has passed, so six more leave
  // a margin.
  Frames(6 * 60);
  EXPECT_FALSE(m.entity().activeSelf());
  EXPECT_FALSE(m.movingToDestination);
  EXPECT_EQ(m.GetComponent<HealthController>()->currentHealth, 3);
}

TEST_F(MovementTest, ADestinationWithinReachOfTheSpawnLeavesInTheFirstFrame) {
  EnemyMovement& m = Walk(Vec3(0, 0, 0));
  m.MoveToDestination(Point(Vec3(0.3f, 0, 0)));
  Frames(1);
  EXPECT_FALSE(m.entity().activeSelf());
}

// A lane whose every place is taken turns new enemies away: they go back to the pool at once
// instead of standing where they came out for good.
TEST_F(MovementTest, AnEnemyTheLaneTurnsAwayGoesBackToThePool) {
  NavigationSystem& nav = *engine_->Find<NavigationSystem>();
  nav.crowdSettings.maxAgents = 2;
  ASSERT_TRUE(nav.Rebuild());
  Entity& goal = Point(Vec3(0, 0, 12));
  std::vector<EnemyMovement*> walkers;
  for (int i = 0; i < 3; ++i) {
    walkers.push_back(&Walk(Vec3(float(i), 0, -10)));
    walkers.back()->MoveToDestination(goal);
  }
  Frames(1);
  EXPECT_TRUE(walkers[0]->entity().activeSelf());
  EXPECT_TRUE(walkers[1]->entity().activeSelf());
  EXPECT_FALSE(walkers[2]->entity().activeSelf());
  EXPECT_FALSE(walkers[2]->movingToDestination);
  EXPECT_EQ(nav.CrowdAgentCount(), 2);
}

TEST_F(MovementTest, WaypointsAreWalkedInOrder) {
  EnemyMovement& m = Walk(Vec3(0, 0, -10));
  Entity& w1 = Point(Vec3(8, 0, -10));
  Entity& w2 = Point(Vec3(8, 0, 0));
  Entity& w3 = Point(Vec3(-8, 0, 0));
  m.MoveToDestination(std::vector<Ref<Entity>>{&w1, &w2, &w3});
  EXPECT_EQ(m.destinationPoint.get(), &w3);
  std::vector<Entity*> heads;
  // The route is 8 + 10 + 16 = 34 units, a little over 11 seconds; the 20 second cap only ends a
  // walk that got stuck.
  for (int f = 0; f < 20 * 60 && m.entity().activeSelf(); ++f) {
    const Vec3 d = m.agent->destination();
    for (Entity* w : {&w1, &w2, &w3})
      if (glm::distance(d, w->transform().position()) < 0.5f && (heads.empty() || heads.back() != w)) heads.push_back(w);
    Frames(1);
  }
  EXPECT_EQ(heads, (std::vector<Entity*>{&w1, &w2, &w3}));
  EXPECT_FALSE(m.entity().activeSelf());  // left at the last one
}

TEST_F(MovementTest, APooledEnemyStartsWalkingFromWhereItWasPlaced) {
  EnemyMovement& m = Walk(Vec3(0, 0, -10));
  m.MoveToDestination(Point(Vec3(0, 0, 10)));
  // Walks about 3 units, so the place it left differs clearly from the next one.
  Frames(60);
  ObjectPoolManager::ReturnObjectToPool(&m.entity());
  EnemyMovement& again = Walk(Vec3(10, 0, 10));
  ASSERT_EQ(&again, &m);
  again.MoveToDestination(Point(Vec3(10, 0, -10)));
  Frames(1);
  const Vec3 at = m.transform().position();
  EXPECT_NEAR(at.x, 10.0f, 0.2f);
  EXPECT_GT(at.z, 9.5f);  // from its new place, not from where it left the field
  EXPECT_LT(at.z, 10.0f);
}

// The next waypoint is headed for in the very frame the enemy's position first comes within
// reach of the one before (after the navigation step, as a routine of the frame would see it),
// never a frame later; a walk started mid-frame looks again only in the next frame.
TEST_F(MovementTest, TheNextWaypointIsHeadedForInTheFrameTheLastComesWithinReach) {
  EnemyMovement& m = Walk(Vec3(0, 0, -10));
  Entity& w1 = Point(Vec3(0, 0, -6));
  Entity& w2 = Point(Vec3(6, 0, -6));
  m.MoveToDestination(std::vector<Ref<Entity>>{&w1, &w2});
  bool switched = false;
  for (int f = 0; f < 5 * 60 && !switched; ++f) {
    Frames(1);
    const bool within = glm::distance(m.transform().position(), w1.transform().position()) <= m.returnToPoolDistance;
    switched = glm::distance(m.agent->destination(), w2.transform().position()) < 0.1f;
    ASSERT_EQ(switched, within) << "frame " << f;
  }
  EXPECT_TRUE(switched);
  EXPECT_TRUE(m.WalkingWaypoints());
}

// A disabled movement walks on (its walk is no per-frame update); a return to the pool ends
// the walk, so the next spawn's destination is not overridden by an old waypoint.
TEST_F(MovementTest, AWalkOutlivesADisabledMovementButNotAReturnToThePool) {
  EnemyMovement& m = Walk(Vec3(0, 0, -10));
  Entity& w1 = Point(Vec3(0, 0, -8));
  Entity& w2 = Point(Vec3(8, 0, -8));
  m.MoveToDestination(std::vector<Ref<Entity>>{&w1, &w2});
  m.SetEnabled(false);
  Frames(60);
  EXPECT_LT(glm::distance(m.agent->destination(), w2.transform().position()), 0.1f);
  m.SetEnabled(true);

  m.MoveToDestination(std::vector<Ref<Entity>>{&w1, &w2});
  ObjectPoolManager::ReturnObjectToPool(&m.entity());
  EXPECT_FALSE(m.WalkingWaypoints());
  EnemyMovement& again = Walk(Vec3(0, 0, -10));
  ASSERT_EQ(&again, &m);
  Entity& far = Point(Vec3(0, 0, 10));
  again.MoveToDestination(far);
  Frames(90);  // past w1 on the way
  EXPECT_LT(glm::distance(m.agent->destination(), far.transform().position()), 0.1f);
}

}  // namespace
}  // namespace mf::test
