/*
 * Puts colliders straight into a CollisionWorld, with no engine or entities behind them, and
 * checks sphere overlaps, ray casts and closest points against distances worked out by hand. A
 * test builds a ColliderDesc with Sphere, may swap its shape or rotation through WithShape,
 * creates the collider and keeps the returned id to compare with query results. Entity and body
 * are plain numbers here, and a body of 0 stands for no body. The shape tables for rays and
 * closest points are value-parameterised, so each row runs as a test of its own against a fresh
 * world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/physics/CollisionWorld.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

namespace mf {
namespace {

using test::Sphere;
using test::WithShape;

// The tolerance bounds each axis on its own, not the length of the difference. All three checks
// run even when the first fails, so a report shows the whole vector.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// --- sphere overlap -------------------------------------------------------------------------

class OverlapSphereTest : public ::testing::Test {
 protected:
  // The descriptor comes in by value, so setting the layer changes a copy. Sphere has no layer
  // parameter, which is why it is set here, before the collider is created.
  ColliderId Add(ColliderDesc d, uint32_t layer) {
    d.layer = layer;
    return world.CreateCollider(d);
  }
  CollisionWorld world;
};

TEST_F(OverlapSphereTest, FindsTriggersAndSolidsByIdWithinTheMask) {
  const ColliderId solid = Add(Sphere({3, 0, 0}, 0.5f, false, 1, 0), 0);
  const ColliderId trigger = Add(Sphere({-3, 0, 0}, 0.5f, true, 2, 0), 8);
  const ColliderId far = Add(Sphere({20, 0, 0}, 0.5f, false, 3, 0), 0);
  const ColliderId ignored = Add(Sphere({0, 3, 0}, 0.5f, false, 4, 0), kIgnoreRaycastLayer);
  (void)far;

  // The three near colliders have their centres 3 away and their surfaces at 2.5, while the far
  // one starts at 19.5. Vector equality also checks the order: ids come back in the order of
  // creation.
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 3), (std::vector{solid, trigger, ignored}))
      << "every layer by default, the ray-ignore layer too";
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 3, LayerMaskOf({8})), std::vector{trigger});
  // LayerMaskOf takes layer numbers, not bits. Layer 2 is the ray-ignore layer, so the third
  // collider matches.
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 3, LayerMaskOf({0, 2})), (std::vector{solid, ignored}));

  world.SetEnabled(trigger, false);
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 3), (std::vector{solid, ignored}));
  // The collider leaves layer 0 without being created again. The far one is still on layer 0 but
  // out of reach, so the list is empty.
  world.SetLayer(solid, 5);
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 3, LayerBit(0)), std::vector<ColliderId>{});
}

TEST_F(OverlapSphereTest, AFilterKeepsItsCollidersInIdOrderAndIsAskedOnlyWithinTheMask) {
  std::vector<ColliderId> all;
  // Centres run from x = -2.5 for entity 1 to 2.5 for entity 6, and all[i] holds entity i + 1.
  // Entity 3 is a trigger, so the filter is seen to be asked about triggers too.
  for (uint64_t e = 1; e <= 6; ++e)
    all.push_back(Add(Sphere({float(e) - 3.5f, 0, 0}, 0.5f, e == 3, e, 0), e == 6 ? 4 : 0));
  struct Asked {
    std::vector<uint64_t> entities;
  } asked;
  // The lambda captures nothing, so its state arrives through the pointer argument. Casting const
  // away is legal because the object behind it, asked, is not const.
  const auto even = [](const ColliderDesc& d, const void* a) {
    static_cast<Asked*>(const_cast<void*>(a))->entities.push_back(d.entity);
    return d.entity % 2 == 0;
  };
  std::vector<ColliderId> found;
  world.OverlapSphere({0, 0, 0}, 10, LayerBit(0), found, even, &asked);
  EXPECT_EQ(found, (std::vector{all[1], all[3]})) << "entity 6 is on layer 4, outside the mask";
  EXPECT_EQ(asked.entities, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
  // Kept ones still need their shape in the sphere: entity 2 is in the box around this one.
  world.OverlapSphere({-2.5f, 0, 0}, 0.4f, kAllLayers, found, even, &asked);
  // Entity 1 is centred on the query but odd, so the filter drops it. Entity 2 starts at x = -2,
  // which is 0.5 from the centre and beyond the radius of 0.4. The empty result also shows that
  // the two ids found earlier were replaced, not added to.
  EXPECT_EQ(found, std::vector<ColliderId>{});
}

TEST_F(OverlapSphereTest, SeesMovedCollidersAtOnceAndIsExactAtCorners) {
  const ColliderId box = Add(WithShape(Sphere({0, 0, 0}, 1, false, 1, 0),
                                       ColliderShape::Box(Vec3(1)), EulerDegrees({0, 45, 0})),
                             0);
  // The turned box's edge is sqrt(2) away along X; its bounds reach the same. Along the
  // diagonal its face is only 1 away, although its bounds reach sqrt(2) * sqrt(2) = 2.
  EXPECT_TRUE(world.OverlapSphere({1.9f, 0, 1.9f}, 0.5f).empty());
  // This centre is sqrt(2) = 1.414 out along the diagonal and the face is at 1, so the gap of
  // 0.414 fits in the radius of 0.5.
  EXPECT_EQ(world.OverlapSphere({1.0f, 0, 1.0f}, 0.5f), std::vector{box});
  // The pose replaces the rotation as well: the box is square to the axes again and its near face
  // is at x = 9. A sphere at 8.5 with radius 0.6 reaches 9.1.
  world.SetPose(box, {10, 0, 0}, kIdentityRotation, Vec3(1));
  EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 1.5f).empty()) << "no update call needed";
  EXPECT_EQ(world.OverlapSphere({8.5f, 0, 0}, 0.6f), std::vector{box});
}

// --- ray casts ------------------------------------------------------------------------------

TEST(Raycast, ReportsTheNearestHitAndTheEntityOwningItsBody) {
  CollisionWorld world;
  // A child collider (entity 11) under a rigid body on entity 10, in front of a plain wall.
  const ColliderId child = world.CreateCollider(Sphere({0, 0, 5}, 1, false, 11, 10));
  // The box is given by half extents, so its front face is at z = 20 - 1 = 19.
  world.CreateCollider(WithShape(Sphere({0, 0, 20}, 1, false, 30, 0), ColliderShape::Box({5, 5, 1})));

  // The direction has length 2 on purpose: the distance must still be 5 - 1 = 4 world units, not 2
  // multiples of the direction.
  const auto hit = world.Raycast({0, 0, 0}, {0, 0, 2});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, child);
  EXPECT_EQ(hit->entity, 10u) << "the body's entity, not the collider's";
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  ExpectNear(hit->point, {0, 0, 4});
  ExpectNear(hit->normal, {0, 0, -1});

  world.SetEnabled(child, false);
  const auto wall = world.Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->entity, 30u) << "no body: the collider's own entity";
  EXPECT_NEAR(wall->distance, 19.0f, 1e-4f);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, -1}));
}

TEST(Raycast, DefaultMaskSkipsTheIgnoreLayerButAnExplicitMaskHitsIt) {
  CollisionWorld world;
  ColliderDesc ignored = Sphere({0, 0, 3}, 1, true, 1, 0);  // a trigger, so triggers are hit
  ignored.layer = kIgnoreRaycastLayer;
  world.CreateCollider(ignored);
  // The ground's front face is at 9 and the ignored sphere's at 2, so the sphere wins whenever the
  // mask lets both through.
  ColliderDesc ground = WithShape(Sphere({0, 0, 10}, 1, false, 2, 0), ColliderShape::Box(Vec3(1)));
  ground.layer = 9;
  world.CreateCollider(ground);

  EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1})->entity, 2u);
  EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, LayerBit(kIgnoreRaycastLayer))->entity, 1u);
  EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, kAllLayers)->entity, 1u);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, LayerBit(4)));
}

// One ray against one shape centred on the world's origin. The distance and normal mean something
// only when hits is true; the rows for misses fill them with zeros.
struct RayCase {
  const char* name;
  // GoogleTest finds this function by argument-dependent lookup and prints the case by name
  // instead of dumping its bytes.
  friend void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }
  ColliderShape shape;
  Quat rotation;
  Vec3 origin;
  Vec3 direction;
  bool hits;
  float distance;
  Vec3 normal;
};

class RayShapeTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayShapeTest, HitsTheShapeWhereItsSurfaceIs) {
  const RayCase& c = GetParam();
  CollisionWorld world;
  world.CreateCollider(WithShape(Sphere({0, 0, 0}, 1, false, 1, 0), c.shape, c.rotation));
  const auto hit = world.Raycast(c.origin, c.direction);
  // This has to be an ASSERT: a miss where a hit was expected would otherwise return below after
  // one failure, and an unexpected hit would be compared with the filler values.
  ASSERT_EQ(hit.has_value(), c.hits);
  if (!hit) return;
  // Looser than ExpectNear's default because floats near 5000 are about 0.0005 apart, so 1e-4
  // would ask SphereFarAway for an exact result.
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  ExpectNear(hit->normal, c.normal, 1e-3f);
}

// Each non-zero component of a unit normal turned by 45 degrees, about 0.7071.
const float kR2 = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapeTest,
    ::testing::Values(
        RayCase{"SphereFarAway", ColliderShape::Sphere(1), kIdentityRotation, {0, 0, -5000},
                {0, 0, 1}, true, 4999, {0, 0, -1}},
        RayCase{"SphereFromInside", ColliderShape::Sphere(1), kIdentityRotation, {0, 0, 0.5f},
                {0, 0, 1}, false, 0, {}},
        RayCase{"TurnedBoxEdge", ColliderShape::Box(Vec3(1)), EulerDegrees({0, 45, 0}),
                {-5, 0, 0}, {1, 0, 0}, true, 5 - std::sqrt(2.0f), {-kR2, 0, kR2}},
        RayCase{"TurnedBoxPassedBy", ColliderShape::Box(Vec3(1)), EulerDegrees({0, 45, 0}),
                {-5, 0, 1.5f}, {1, 0, 0}, false, 0, {}},
        RayCase{"CapsuleSide", ColliderShape::Capsule(0.5f, 3), kIdentityRotation, {-4, 0.8f, 0},
                {1, 0, 0}, true, 3.5f, {-1, 0, 0}},
        RayCase{"CapsuleCapFromAbove", ColliderShape::Capsule(0.5f, 3), kIdentityRotation,
                {0, 10, 0}, {0, -1, 0}, true, 8.5f, {0, 1, 0}},
        RayCase{"CapsuleLyingAlongTheRay", ColliderShape::Capsule(0.5f, 3), EulerDegrees({0, 0, 90}),
                {-10, 0, 0}, {1, 0, 0}, true, 8.5f, {-1, 0, 0}},
        RayCase{"CapsuleMissOverTheCap", ColliderShape::Capsule(0.5f, 3), kIdentityRotation,
                {-4, 1.45f, 0.3f}, {1, 0, 0}, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Raycast, RefusesAZeroDirection) {
  CollisionWorld world;
  // The sphere is there so that the miss comes from the direction, which has no length to
  // normalise by, and not from an empty world.
  world.CreateCollider(Sphere({0, 0, 0}, 1, false, 1, 0));
  EXPECT_FALSE(world.Raycast({0, 0, -5}, {0, 0, 0}));
}

// --- closest point --------------------------------------------------------------------------

struct ClosestCase {
  const char* name;
  friend void PrintTo(const ClosestCase& c, std::ostream* os) { *os << c.name; }
  ColliderShape shape;
  Quat rotation;
  Vec3 scale;
  // Both the query and the expected point are offsets from the collider's centre; the test adds
  // that centre to each.
  Vec3 query;
  Vec3 expected;
};

class ClosestPointTest : public ::testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestPointTest, IsOnTheSurfaceOrTheQueryItselfInside) {
  const ClosestCase& c = GetParam();
  CollisionWorld world;
  // The centre is off the origin so that a result which left out the position would fail.
  ColliderDesc d = WithShape(Sphere({1, 2, 3}, 1, false, 1, 0), c.shape, c.rotation);
  d.scale = c.scale;
  const ColliderId id = world.CreateCollider(d);
  ExpectNear(world.ClosestPoint(id, Vec3(1, 2, 3) + c.query), Vec3(1, 2, 3) + c.expected);
}

// A sphere takes its largest scale on all axes, so {1, 3, 2} gives radius 3 even along Z, while a
// box scales per axis. Outside a box each coordinate is clamped: {4, -4, 4} becomes {1, -2, 3}. A
// capsule of height 1 and radius 1 is shorter than its own ball, so it acts as that ball and its
// top is at 1, not 0.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosestPointTest,
    ::testing::Values(
        ClosestCase{"SphereOutside", ColliderShape::Sphere(1), kIdentityRotation, Vec3(1), {3, 4, 0}, {0.6f, 0.8f, 0}},
        ClosestCase{"SphereInside", ColliderShape::Sphere(1), kIdentityRotation, Vec3(1), {0.2f, 0.3f, 0}, {0.2f, 0.3f, 0}},
        ClosestCase{"SphereScaledByLargestAxis", ColliderShape::Sphere(1), kIdentityRotation, {1, 3, 2}, {0, 0, 5}, {0, 0, 3}},
        ClosestCase{"BoxFace", ColliderShape::Box({1, 2, 3}), kIdentityRotation, Vec3(1), {0.5f, 5, 1}, {0.5f, 2, 1}},
        ClosestCase{"BoxCorner", ColliderShape::Box({1, 2, 3}), kIdentityRotation, Vec3(1), {4, -4, 4}, {1, -2, 3}},
        ClosestCase{"BoxInside", ColliderShape::Box({1, 2, 3}), kIdentityRotation, Vec3(1), {0.5f, -1, 2}, {0.5f, -1, 2}},
        ClosestCase{"TurnedBoxEdge", ColliderShape::Box(Vec3(1)), EulerDegrees({0, 45, 0}), Vec3(1), {3, 0, 0}, {std::sqrt(2.0f), 0, 0}},
        ClosestCase{"ScaledBoxPerAxis", ColliderShape::Box(Vec3(1)), kIdentityRotation, {2, 1, 1}, {5, 0, 0}, {2, 0, 0}},
        ClosestCase{"CapsuleSide", ColliderShape::Capsule(0.5f, 3), kIdentityRotation, Vec3(1), {2, 0.5f, 0}, {0.5f, 0.5f, 0}},
        ClosestCase{"CapsuleCap", ColliderShape::Capsule(0.5f, 3), kIdentityRotation, Vec3(1), {0, 5, 0}, {0, 1.5f, 0}},
        ClosestCase{"CapsuleInside", ColliderShape::Capsule(0.5f, 3), kIdentityRotation, Vec3(1), {0.1f, -1.2f, 0}, {0.1f, -1.2f, 0}},
        ClosestCase{"CapsuleLyingDown", ColliderShape::Capsule(0.5f, 3), EulerDegrees({0, 0, 90}), Vec3(1), {-5, 0, 0}, {-1.5f, 0, 0}},
        ClosestCase{"CapsuleShorterThanItsBall", ColliderShape::Capsule(1, 1), kIdentityRotation, Vec3(1), {0, 3, 0}, {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mf
