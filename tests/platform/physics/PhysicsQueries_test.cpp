// Queries of game code through the components, and how bodies move.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the order of the list, so comparing names also checks the order of the results. Each
// pointer is dereferenced, so the list must hold no null.
std::vector<std::string> Names(const std::vector<Collider*>& found) {
  std::vector<std::string> out;
  for (Collider* c : found) out.push_back(c->entity().name());
  return out;
}

TEST_F(PhysicsTest, OverlapSphereFindsTriggersAndHonoursTheMask) {
  Ball(Make("Enemy", Vec3(3, 0, 0)), 0.5f, true, true);
  Entity& wall = Make("Wall", Vec3(0, 0, 5));
  wall.SetLayer(4);
  // The box size is a full extent, unlike the half extents of ColliderShape::Box: the wall reaches
  // 1 to each side and its near face is at z = 4, inside the radius of 4.5.
  wall.AddComponent<BoxCollider>().size = Vec3(2, 2, 2);
  Ball(Make("FarAway", Vec3(20, 0, 0)), 0.5f, true, false);

  struct Case {
    float radius;
    uint32_t mask;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {4.5f, kAllLayers, {"Enemy", "Wall"}},
      {4.5f, LayerBit(4), {"Wall"}},
      {4.5f, ~LayerBit(4), {"Enemy"}},
      {2.4f, kAllLayers, {}},  // the enemy's surface is at 2.5
  };
  // The list form replaces what the caller's list held, case after case.
  std::vector<Collider*> kept;
  // One list serves all cases, so its size must go 2, 1, 1, 0. Names left from the case before
  // would show up as extra entries.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " mask " << c.mask);
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0), c.radius, c.mask)), c.found);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0), c.radius, kept, c.mask), c.found.size());
    EXPECT_EQ(Names(kept), c.found);
  }
  // The null entry makes the list non-empty before the refused call, as the last case left it
  // empty.
  kept.push_back(nullptr);
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0), -1.0f, kept), 0u);  // refused: and the list is empty
  EXPECT_THAT(kept, IsEmpty());
}

// A plain TEST without the fixture, so no engine is set up and the static query has no world to
// ask. The list starts with an entry to show that it is still cleared.
TEST(PhysicsWithoutEngine, TheListFormFindsNothingAndEmptiesTheList) {
  std::vector<Collider*> kept{nullptr};
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 5.0f, kept), 0u);
  EXPECT_THAT(kept, IsEmpty());
}

TEST_F(PhysicsTest, OverlapSphereSkipsDisabledAndInactiveAndSeesMovedEntitiesNextFrame) {
  Entity& a = Make("A", Vec3(1, 0, 0));
  SphereCollider& ac = Ball(a, 0.5f, true, false);
  Entity& b = Make("B", Vec3(-1, 0, 0));
  Ball(b, 0.5f, false, false);
  // The two ways out of a query are tried together: A through its collider, B through its entity.
  // Both lie within the radius, so either one would be found if it still counted.
  ac.SetEnabled(false);
  b.SetActive(false);
  EXPECT_THAT(Physics::OverlapSphere(Vec3(0), 2), IsEmpty());
  // A moves while its collider is disabled, so enabling it must not bring back the old place at x
  // = 1, where the query would find it.
  a.transform().SetPosition(Vec3(10, 0, 0));
  ac.SetEnabled(true);  // placed where its entity is now
  EXPECT_THAT(Physics::OverlapSphere(Vec3(0), 2), IsEmpty());
  a.transform().SetPosition(Vec3(1, 0, 0));
  EXPECT_THAT(Physics::OverlapSphere(Vec3(0), 2), IsEmpty());  // poses of this frame's step
  TimeScaleSeam::Set(time(), 0);  // no physics step: the next frame's first query re-places colliders
  Frames(1);
  EXPECT_THAT(Names(Physics::OverlapSphere(Vec3(0), 2)), ElementsAre("A"));
}

struct RayCase {
  const char* name;
  friend void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }
  bool bodyOnParent;
  const char* owner;
};

// PhysicsTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class RayOwnerTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// A unit: the body on the root, its collider on a child model.
TEST_P(RayOwnerTest, HitReportsTheEntityThatOwnsTheBody) {
  Entity& unit = Make("Unit", Vec3(0, 0, 10));
  if (GetParam().bodyOnParent) unit.AddComponent<Rigidbody>().useGravity = false;
  // The position is set in world space: with the parent also at z = 10 the model stays at 10, not
  // 20. The box of size 2 then has its front face at 9, the distance expected below.
  Entity& model = Make("Model", Vec3(0, 0, 10), &unit);
  model.AddComponent<BoxCollider>().size = Vec3(2, 2, 2);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 3), hit));  // any non-zero length
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 9.0f, 1e-4f);
  EXPECT_EQ(hit.collider, model.GetComponent<Collider>());
  // Stops the test here on null, as the next line calls name() through this pointer.
  ASSERT_NE(hit.entity, nullptr);
  EXPECT_EQ(hit.entity->name(), GetParam().owner);
  // Covers both cases: without a body GetComponent returns null, and the hit must carry null too.
  EXPECT_EQ(hit.rigidbody, unit.GetComponent<Rigidbody>());
}

INSTANTIATE_TEST_SUITE_P(Owner, RayOwnerTest,
                         ::testing::Values(RayCase{"BodyOnParent", true, "Unit"},
                                           RayCase{"NoBody", false, "Model"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RayIgnoresLayerTwoUnlessTheMaskNamesIt) {
  Entity& glass = Make("Glass", Vec3(0, 0, 5));
  glass.SetLayer(int(kIgnoreRaycastLayer));
  // The glass stands in front of the ground, so the ground can be the nearest hit only if the
  // glass was skipped.
  glass.AddComponent<BoxCollider>();
  Entity& ground = Make("Ground", Vec3(0, 0, 8));
  ground.SetLayer(8);
  ground.AddComponent<BoxCollider>();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.entity, &ground);
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, kAllLayers));
  EXPECT_EQ(hit.entity, &glass);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, LayerBit(3)));
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), hit));  // no direction
}

TEST_F(PhysicsTest, ClosestPointUsesTheEntityPoseCentreAndScale) {
  Entity& e = Make("Pillar", Vec3(0, 0, 0));
  auto& cap = e.AddComponent<CapsuleCollider>();
  cap.radius = 0.5f;
  cap.height = 4;
  cap.center = Vec3(0, 2, 0);
  // The scale changes after the component was added and no frame runs before the query. X and Z
  // double the radius, while Y stays 1 and keeps the capsule between y = 0 and y = 4.
  e.transform().SetLocalScale(Vec3(2, 1, 2));  // radius 1 in world units
  const Vec3 p = cap.ClosestPoint(Vec3(5, 2, 0));
  EXPECT_NEAR(p.x, 1.0f, 1e-4f);
  EXPECT_NEAR(p.y, 2.0f, 1e-4f);
  // Compared exactly, without a tolerance: a point inside comes back as it was given.
  EXPECT_EQ(cap.ClosestPoint(Vec3(0.2f, 1, 0)), Vec3(0.2f, 1, 0));  // inside
}

TEST_F(PhysicsTest, BodiesFallWithGravityAndSlowWithDrag) {
  Entity& rock = Make("Rock", Vec3(0, 10, 0));
  auto& fall = rock.AddComponent<Rigidbody>();
  Entity& puck = Make("Puck", Vec3(0, 0, 0));
  auto& slide = puck.AddComponent<Rigidbody>();
  slide.useGravity = false;
  slide.drag = 5;
  slide.SetVelocity(Vec3(4, 0, 0));
  Entity& held = Make("Held", Vec3(0, 0, 0));
  auto& kinematic = held.AddComponent<Rigidbody>();
  kinematic.isKinematic = true;
  kinematic.velocity = Vec3(1, 0, 0);

  // Velocity is updated first and the new velocity then moves the body. After one step the rock
  // has v = -0.1962 and y = 10 - 0.003924, where the old velocity would have left it at 10. Drag
  // divides the velocity by 1 + drag * step: 4 / 1.1 = 3.636, which moves the puck by 0.0727. The
  // kinematic body keeps its place although it has a velocity.
  engine_->RunFrame(0.02);  // exactly one physics step
  EXPECT_NEAR(fall.velocity.y, -9.81f * 0.02f, 1e-5f);
  EXPECT_NEAR(rock.transform().position().y, 10 - 9.81f * 0.02f * 0.02f, 1e-5f);
  EXPECT_NEAR(slide.velocity.x, 4 / (1 + 5 * 0.02f), 1e-5f);
  EXPECT_NEAR(puck.transform().position().x, 4 / (1 + 5 * 0.02f) * 0.02f, 1e-5f);
  EXPECT_EQ(held.transform().position(), Vec3(0));
  fall.SetEnabled(false);  // a disabled body stays where it is
  engine_->RunFrame(0.02);
  EXPECT_NEAR(rock.transform().position().y, 10 - 9.81f * 0.02f * 0.02f, 1e-5f);
}

TEST_F(PhysicsTest, BadColliderSizeIsReportedOnceAndCollidesWithNothingUntilFixed) {
  Entity& e = Make("Broken", Vec3(0));
  auto& ball = e.AddComponent<SphereCollider>();
  // Set after the component was added, so the size has to be checked when the collider is used and
  // not just on creation.
  ball.radius = -1;
  EXPECT_THAT(Physics::OverlapSphere(Vec3(0), 5), IsEmpty());
  Frames(5);
  EXPECT_EQ(log().Count("SphereCollider on 'Broken' has a negative or non-finite size and collides with nothing"), 1u);
  // Writing the field is enough: nothing is called to register the collider again, and the frames
  // that follow pick up the new radius.
  ball.radius = 0.5f;
  Frames(2);
  EXPECT_THAT(Names(Physics::OverlapSphere(Vec3(0), 5)), ElementsAre("Broken"));
}

}  // namespace
}  // namespace mf::test
