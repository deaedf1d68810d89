/*
 * Places colliders straight into a CollisionWorld, without entities or frames, and checks which
 * contacts it reports. A test creates or changes colliders, runs one update through Step, and
 * compares the events as text: "B1:2" is a contact beginning between entities 1 and 2, "E1:2" the
 * same contact ending. An update reports changes since the one before, so the steps within a test
 * build on each other and cannot be reordered. Pair rules come first, then changes to resting
 * colliders, ends caused by disabling or destroying, exact shape tests, and refused input. In the
 * descriptions, body 0 stands for no body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/log/Log.h"
#include "platform/physics/CollisionWorld.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

namespace mf {
namespace {

using test::Describe;
using test::Sphere;
using test::Step;
using test::WithShape;
using Strings = std::vector<std::string>;

// --- which pairs count ----------------------------------------------------------------------

struct PairRuleCase {
  // Also becomes the test's name suffix through the generator at the instantiation, so it must be
  // unique in the table and hold only letters, digits and underscores.
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes. As a friend it is not a member, so it takes no place in the brace lists of the
  // table.
  friend void PrintTo(const PairRuleCase& c, std::ostream* os) { *os << c.name; }
  bool triggerA;
  // 0 means no body. Two sides with the same non-zero value belong to one body.
  uint64_t bodyA;
  bool triggerB;
  uint64_t bodyB;
  // Whether the overlap must be reported, which holds when at least one side is a trigger, at
  // least one side has a body, and the two do not share one body.
  bool contact;
};

class PairRuleTest : public ::testing::TestWithParam<PairRuleCase> {};

// Runs each rule through a whole contact: begin, silence, end. A pair the rule excludes must stay
// silent in all three updates, so the end is checked against the same flag as the begin.
TEST_P(PairRuleTest, OverlappingSpheresMakeAContactOnlyUnderTheRule) {
  const PairRuleCase& c = GetParam();
  CollisionWorld world;
  const ColliderId a = world.CreateCollider(Sphere({0, 0, 0}, 1, c.triggerA, 1, c.bodyA));
  // Radii of 1 and centres 1.5 apart overlap by 0.5, so geometry never decides the outcome here,
  // only the rule.
  world.CreateCollider(Sphere({1.5f, 0, 0}, 1, c.triggerB, 2, c.bodyB));
  EXPECT_EQ(Step(world), c.contact ? Strings{"B1:2"} : Strings{});
  EXPECT_EQ(Step(world), Strings{}) << "no repeat while the overlap lasts";
  // Now 6.5 between the centres against a radius sum of 2: clearly apart.
  world.SetPose(a, {-5, 0, 0}, kIdentityRotation, Vec3(1));
  EXPECT_EQ(Step(world), c.contact ? Strings{"E1:2"} : Strings{});
}

// In TriggerUnderAncestorBody the body is 9 while the entity is 1: any non-zero body counts, it
// need not match the entity. SameBody has triggers and bodies on both sides and still makes no
// contact, because 7 equals 7.
INSTANTIATE_TEST_SUITE_P(
    Rules, PairRuleTest,
    ::testing::Values(
        PairRuleCase{"TriggerWithBody_Solid", true, 1, false, 0, true},
        PairRuleCase{"Trigger_SolidWithBody", true, 0, false, 2, true},
        PairRuleCase{"TwoTriggersWithBodies", true, 1, true, 2, true},
        PairRuleCase{"TriggerUnderAncestorBody", true, 9, true, 0, true},
        PairRuleCase{"NoBodyOnEitherSide", true, 0, true, 0, false},
        PairRuleCase{"NoTriggerOnEitherSide", false, 1, false, 2, false},
        PairRuleCase{"SameBody", true, 7, true, 7, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither sphere moves after creation, so each event can come only from the changed field. A world
// that looked again only at moved colliders would miss all three changes.
TEST(CollisionContacts, ChangingTheRuleFieldsOfStillCollidersTakesEffect) {
  CollisionWorld world;
  const ColliderId a = world.CreateCollider(Sphere({0, 0, 0}, 1, false, 1, 1));
  world.CreateCollider(Sphere({1, 0, 0}, 1, false, 2, 0));
  EXPECT_EQ(Step(world), Strings{});
  world.SetTrigger(a, true);
  EXPECT_EQ(Step(world), Strings{"B1:2"});
  world.SetBody(a, 0);
  EXPECT_EQ(Step(world), Strings{"E1:2"}) << "a trigger alone still needs a body";
  world.SetBody(a, 5);
  EXPECT_EQ(Step(world), Strings{"B1:2"});
}

// The mover advances 0.05 a step, and the exact step number of each event is checked, so a contact
// found from padded bounds would show up as an early begin or a late end.
TEST(CollisionContacts, SmallStepsBeginAndEndOnTheExactStep) {
  // Moves smaller than the broadphase padding must still be seen step by step.
  CollisionWorld world;
  const ColliderId mover = world.CreateCollider(Sphere({-3, 0, 0}, 0.5f, true, 1, 1));
  world.CreateCollider(Sphere({0, 0, 0}, 0.5f, false, 2, 0));
  // Pairs of step number and event, so an event that is repeated, missing or one step off fails
  // the comparison.
  std::vector<std::pair<int, std::string>> seen;
  for (int k = 0; k <= 100; ++k) {
    // The position is computed from k rather than added up, so rounding errors do not pile up over
    // the 100 steps. At k = 81 the mover is at x = 1.05, the first place past touching.
    world.SetPose(mover, {-3 + 0.05f * float(k), 0, 0}, kIdentityRotation, Vec3(1));
    for (const std::string& e : Step(world)) seen.emplace_back(k, e);
  }
  // Touching counts: centres 1 apart at x = -1 (step 40) through x = 1 (step 80).
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{40, "B1:2"}, {81, "E1:2"}}));
}

// Spheres of radius 1 stand 1.5 apart: neighbours overlap, while those two places apart are 3 from
// each other and do not. Five in a row therefore give four pairs. Each has its own body, since a
// shared one would rule the pairs out.
TEST(CollisionContacts, ManyPairsComeOutOrderedByColliderIds) {
  CollisionWorld world;
  // A row of triggers with their own bodies, each touching its neighbours only.
  for (uint64_t e = 1; e <= 5; ++e)
    world.CreateCollider(Sphere({float(e) * 1.5f, 0, 0}, 1, true, e, e));
  EXPECT_EQ(Step(world), (Strings{"B1:2", "B2:3", "B3:4", "B4:5"}));
  EXPECT_EQ(world.TouchingCount(), 4u);
}

// Boxes, the dearest pairs to test, resting face on face as units stand on the board: contacts
// last through updates where nothing moves, boxes near but apart stay apart, and whatever
// changes either box of a pair since the last update is seen at the next.
struct BoxChangeCase {
  const char* name;
  friend void PrintTo(const BoxChangeCase& c, std::ostream* os) { *os << c.name; }
  // A plain function pointer, so the lambdas in the table cannot capture anything; what they act
  // on is passed in.
  void (*change)(CollisionWorld& world, ColliderId unit, ColliderId board);
  // What the first update after the change must report, with ends before begins and each group in
  // order of ids.
  Strings events;
};

class StillBoxesTest : public ::testing::TestWithParam<BoxChangeCase> {};

// Lets the contacts settle over quiet updates first, so that any result kept for an unchanged pair
// is in place when the change arrives. The change must then be seen in the very next update.
TEST_P(StillBoxesTest, TouchWhileStillAndHearEveryChange) {
  CollisionWorld world;
  // The turn is what makes the unit reach its neighbour: along X it extends 0.5 * cos 30 + 0.5 *
  // sin 30 = 0.683, where an unturned box stops at 0.5.
  const Quat turned = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
  // The sphere only supplies position, flags and ids; WithShape puts the box in its place. Half
  // height 0.85 at y = 0.85 sets the bottom exactly at y = 0.
  const ColliderId unit = world.CreateCollider(
      WithShape(Sphere({0, 0.85f, 0}, 1, true, 1, 1), ColliderShape::Box({0.5f, 0.85f, 0.5f}), turned));
  // Centre -0.05 plus half height 0.05 puts the top at y = 0, level with the bottoms of the three
  // upright boxes.
  const ColliderId board =
      world.CreateCollider(WithShape(Sphere({0, -0.05f, 0}, 1, false, 2, 0), ColliderShape::Box({20, 0.05f, 30})));
  // Its near face is at x = 0.6, inside the unit's reach of 0.683. The box on the other side has
  // its near face at -0.7, so a gap of 0.017 remains there.
  world.CreateCollider(WithShape(Sphere({1.1f, 0.85f, 0}, 1, true, 3, 3), ColliderShape::Box({0.5f, 0.85f, 0.5f})));
  // Near the unit, but apart from it.
  world.CreateCollider(WithShape(Sphere({-1.2f, 0.85f, 0}, 1, true, 4, 4), ColliderShape::Box({0.5f, 0.85f, 0.5f})));
  // The unit and entity 3 may pair although both are triggers, since their bodies differ. The
  // board has neither trigger nor body, and gets its contacts from the boxes standing on it.
  EXPECT_EQ(Step(world), (Strings{"B1:2", "B1:3", "B2:3", "B2:4"}));
  EXPECT_EQ(Step(world), Strings{});
  EXPECT_EQ(Step(world), Strings{}) << "still boxes keep touching";
  GetParam().change(world, unit, board);
  EXPECT_EQ(Step(world), GetParam().events);
}

// Each case lists only the contacts that change; one that should have lasted but ended would
// appear as an extra event. NoLongerATrigger, for example, keeps the contact with entity 3, which
// is itself a trigger under a body.
INSTANTIATE_TEST_SUITE_P(
    Changes, StillBoxesTest,
    ::testing::Values(
        BoxChangeCase{"LiftedOffTheBoard",
                      [](CollisionWorld& w, ColliderId u, ColliderId) {
                        // A gap of 0.01 under the unit. The turn is given again because SetPose
                        // replaces the whole pose; without it the contact with entity 3 would end
                        // as well.
                        w.SetPose(u, {0, 0.86f, 0}, glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0)), Vec3(1));
                      },
                      {"E1:2"}},
        BoxChangeCase{"BoardLowered",
                      [](CollisionWorld& w, ColliderId, ColliderId b) {
                        // The top drops to y = -0.01 and leaves all three boxes at once, though
                        // none of them was touched.
                        w.SetPose(b, {0, -0.06f, 0}, kIdentityRotation, Vec3(1));
                      },
                      {"E1:2", "E2:3", "E2:4"}},
        BoxChangeCase{"TurnedAwayFromItsNeighbour",
                      [](CollisionWorld& w, ColliderId u, ColliderId) {
                        // Unturned, the unit reaches only to x = 0.5, short of the neighbour's
                        // face at 0.6.
                        w.SetPose(u, {0, 0.85f, 0}, kIdentityRotation, Vec3(1));
                      },
                      {"E1:3"}},
        BoxChangeCase{"SlidOnTheBoard",
                      [](CollisionWorld& w, ColliderId u, ColliderId) {
                        // The unit now spans x from -1.5 to -0.5, overlapping entity 4, which
                        // spans -1.7 to -0.7.
                        w.SetPose(u, {-1, 0.85f, 0}, kIdentityRotation, Vec3(1));
                      },
                      {"E1:3", "B1:4"}},
        BoxChangeCase{"GrownIntoTheNeighbourApart",
                      [](CollisionWorld& w, ColliderId u, ColliderId) {
                        // Reach along X becomes 0.8 * cos 30 + 0.5 * sin 30 = 0.943, past the face
                        // at -0.7. The turn is kept, as only the shape is set.
                        w.SetShape(u, ColliderShape::Box({0.8f, 0.85f, 0.5f}), Vec3(0));
                      },
                      {"B1:4"}},
        BoxChangeCase{"ScaledDown",
                      [](CollisionWorld& w, ColliderId u, ColliderId) {
                        // The scale works about the box's centre: half height 0.425 at y = 0.85
                        // lifts the bottom to 0.425, off the board.
                        w.SetPose(u, {0, 0.85f, 0}, kIdentityRotation, Vec3(0.5f));
                      },
                      {"E1:2", "E1:3"}},
        BoxChangeCase{"ShrunkShape",
                      [](CollisionWorld& w, ColliderId u, ColliderId) {
                        // The bottom rises to 0.35 and the reach along X shrinks to about 0.27, so
                        // both contacts end.
                        w.SetShape(u, ColliderShape::Box({0.2f, 0.5f, 0.2f}), Vec3(0));
                      },
                      {"E1:2", "E1:3"}},
        BoxChangeCase{"NoLongerATrigger",
                      [](CollisionWorld& w, ColliderId u, ColliderId) { w.SetTrigger(u, false); }, {"E1:2"}},
        BoxChangeCase{"BodyTakenAway", [](CollisionWorld& w, ColliderId u, ColliderId) { w.SetBody(u, 0); },
                      {"E1:2"}},
        BoxChangeCase{"SwitchedOff", [](CollisionWorld& w, ColliderId u, ColliderId) { w.SetEnabled(u, false); },
                      {"E1:2", "E1:3"}},
        BoxChangeCase{"ReplacedByAFarBoxInTheSameSlot",
                      [](CollisionWorld& w, ColliderId u, ColliderId) {
                        std::vector<ContactEvent> ends;
                        // Passing an output takes the ends out here, which is why the case expects
                        // nothing from the following update.
                        w.DestroyCollider(u, &ends);
                        ASSERT_EQ(Describe(ends), (Strings{"E1:2", "E1:3"}));
                        // Takes over the unit's slot but stands 4.15 above the board. Anything
                        // remembered for the old slot would surface as a false contact or a second
                        // end.
                        const ColliderId again = w.CreateCollider(WithShape(
                            Sphere({10, 5, 10}, 1, true, 4, 4), ColliderShape::Box({0.5f, 0.85f, 0.5f})));
                        ASSERT_EQ(again.slot, u.slot);
                      },
                      {}},
        BoxChangeCase{"OnlyTheLayerChanged", [](CollisionWorld& w, ColliderId u, ColliderId) { w.SetLayer(u, 5); },
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Solids without bodies can only ever pair with a trigger under a body; however many of them
// crowd together and move, only such a trigger meets them, and one that turns into a trigger
// under a body meets its neighbours from the next update on.
TEST(CollisionContacts, ACrowdOfSolidsMeetsOnlyTheTriggerThatCrossesIt) {
  // Neighbouring solids overlap from the start, 1 apart with radii adding up to 1.2, yet must stay
  // silent until one side is a trigger and there is a body.
  CollisionWorld world;
  const ColliderId s1 = world.CreateCollider(Sphere({0, 0, 0}, 0.6f, false, 1, 0));
  const ColliderId s2 = world.CreateCollider(Sphere({1, 0, 0}, 0.6f, false, 2, 0));
  const ColliderId s3 = world.CreateCollider(Sphere({2, 0, 0}, 0.6f, false, 3, 0));
  const ColliderId shot = world.CreateCollider(Sphere({10, 0, 0}, 0.3f, true, 100, 100));
  EXPECT_EQ(Step(world), Strings{});
  EXPECT_EQ(Step(world), Strings{});
  world.SetPose(s3, {2.1f, 0, 0}, kIdentityRotation, Vec3(1));   // a small move
  world.SetPose(s1, {-5, 0, 0}, kIdentityRotation, Vec3(1));     // and a jump, and back
  EXPECT_EQ(Step(world), Strings{});
  world.SetPose(s1, {0, 0, 0}, kIdentityRotation, Vec3(1));
  EXPECT_EQ(Step(world), Strings{});
  // The shot reaches 0.3 + 0.6 = 0.9 from its centre to a solid's, so it meets s1 and not s2,
  // which is 1 away.
  world.SetPose(shot, {0, 0, 0}, kIdentityRotation, Vec3(1));
  EXPECT_EQ(Step(world), Strings{"B1:100"});
  world.SetPose(shot, {2.1f, 0, 0}, kIdentityRotation, Vec3(1));
  EXPECT_EQ(Step(world), (Strings{"E1:100", "B3:100"}));
  // Both settings are needed: a trigger without a body still could not pair with the bodiless s1
  // and s3. They lie 1 and 1.1 away, within 1.2, while the shot at 1.1 is outside its 0.9.
  world.SetTrigger(s2, true);
  world.SetBody(s2, 50);
  EXPECT_EQ(Step(world), (Strings{"B1:2", "B2:3"}));
  // Just s2: the other centres are at least 1 away, beyond the radii plus 0.1.
  EXPECT_EQ(world.OverlapSphere({1, 0, 0}, 0.1f).size(), 1u);  // queries see every kind
}

// --- ends when a side goes away -------------------------------------------------------------

class ContactEndTest : public ::testing::Test {
 protected:
  // Uses up the begin event, so the tests start from a contact already reported. If the assertion
  // fails, GoogleTest skips the test body.
  void SetUp() override {
    trigger = world.CreateCollider(Sphere({0, 0, 0}, 1, true, 10, 10));
    other = world.CreateCollider(Sphere({1, 0, 0}, 1, false, 20, 0));
    ASSERT_EQ(Step(world), Strings{"B10:20"});
  }
  CollisionWorld world;
  ColliderId trigger, other;
};

// A disabled collider keeps its handle and pose, so enabling it is enough to begin the contact
// again.
TEST_F(ContactEndTest, DisablingEndsAndReenablingBeginsAgain) {
  world.SetEnabled(other, false);
  EXPECT_EQ(Step(world), Strings{"E10:20"});
  EXPECT_EQ(Step(world), Strings{});
  world.SetEnabled(other, true);
  EXPECT_EQ(Step(world), Strings{"B10:20"});
}

// The event must still carry the destroyed collider's handle and body, as the world can no longer
// be asked for them. The next update must not report the same end twice.
TEST_F(ContactEndTest, DestroyHandsTheEndsOutAtOnceWithTheGoneEntity) {
  std::vector<ContactEvent> ends;
  world.DestroyCollider(trigger, &ends);
  ASSERT_EQ(test::Describe(ends), Strings{"E10:20"});
  EXPECT_EQ(ends[0].a.collider, trigger);
  EXPECT_EQ(ends[0].a.body, 10u);
  EXPECT_EQ(Step(world), Strings{}) << "already delivered";
}

TEST_F(ContactEndTest, DestroyWithoutAnOutputEndsInTheNextUpdate) {
  world.DestroyCollider(other);
  // The slot is reused at once; the new collider must not inherit the old contact.
  const ColliderId reused = world.CreateCollider(Sphere({1, 0, 0}, 1, false, 30, 0));
  // The slot is the same but the handle differs, so a handle kept from before cannot reach the new
  // collider.
  EXPECT_EQ(reused.slot, other.slot);
  EXPECT_NE(reused, other);
  EXPECT_FALSE(world.IsValid(other));
  // The old contact ends under entity 20 and the new one begins under 30, in one update, with the
  // end first.
  EXPECT_EQ(Step(world), (Strings{"E10:20", "B10:30"}));
}

// --- narrowphase exactness ------------------------------------------------------------------

struct ShapeCase {
  const char* name;
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
  ColliderDesc a;
  ColliderDesc b;
  bool contact;
};

class ShapeOverlapTest : public ::testing::TestWithParam<ShapeCase> {};

// One update of a fresh world for each case, so nothing from an earlier update can influence the
// answer.
TEST_P(ShapeOverlapTest, ContactFollowsTheShapesNotTheirBounds) {
  CollisionWorld world;
  world.CreateCollider(GetParam().a);
  world.CreateCollider(GetParam().b);
  EXPECT_EQ(Step(world), GetParam().contact ? Strings{"B1:2"} : Strings{});
}

// Trigger with body 1 here, solid without a body in the helper below: together they satisfy the
// pair rule, leaving the shapes alone to decide. The sphere's radius of 1 is replaced by the given
// shape.
ColliderDesc Trig(ColliderShape s, Vec3 at, Quat rot = kIdentityRotation) {
  return WithShape(Sphere(at, 1, true, 1, 1), s, rot);
}
ColliderDesc Solid(ColliderShape s, Vec3 at, Quat rot = kIdentityRotation) {
  return WithShape(Sphere(at, 1, false, 2, 0), s, rot);
}

// About Y, this points a box's vertical edge along X. The turn about Z points an edge up instead,
// and tilts a capsule, whose axis is Y.
const Quat kTurn45Y = EulerDegrees({0, 45, 0});
const Quat kTurn45Z = EulerDegrees({0, 0, 45});

// Capsules take a radius and a full height, caps included: (0.5, 3) has its cap centres at y =
// +-1. In CapsuleCapCornerApart the ball is 0.6 * sqrt(2) = 0.849 from the cap centre, over 0.5 +
// 0.3, though the bounds overlap. In BoxesHairApart the facing sides are 0.7099 * sqrt(2) - 1 =
// 0.004 apart.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeOverlapTest,
    ::testing::Values(
        // Spheres on a diagonal: bounds overlap, centres 1.1 * sqrt(3) > 1 + 0.8 apart.
        ShapeCase{"SpheresDiagonalApart", Trig(ColliderShape::Sphere(1), {0, 0, 0}),
                  Solid(ColliderShape::Sphere(0.8f), {1.1f, 1.1f, 1.1f}), false},
        // Closer than Bullet's contact margin, yet apart.
        ShapeCase{"SpheresHairApart", Trig(ColliderShape::Sphere(1), {0, 0, 0}),
                  Solid(ColliderShape::Sphere(1), {2.004f, 0, 0}), false},
        ShapeCase{"BoxesHairApart", Trig(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}, kTurn45Y),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0.7099f, 0, 0.7099f}, kTurn45Y), false},
        ShapeCase{"CapsuleAndBallHairApart", Trig(ColliderShape::Capsule(0.5f, 3), {0, 0, 0}),
                  Solid(ColliderShape::Sphere(0.5f), {1.004f, 0.3f, 0}), false},
        // Balls against balls and capsules are decided in closed form: touching counts.
        ShapeCase{"SpheresJustTouching", Trig(ColliderShape::Sphere(1), {0, 0, 0}),
                  Solid(ColliderShape::Sphere(1), {2, 0, 0}), true},
        ShapeCase{"BallJustOnTheCapsuleTop", Trig(ColliderShape::Capsule(0.5f, 3), {0, 0, 0}),
                  Solid(ColliderShape::Sphere(0.5f), {0, 2, 0}), true},
        ShapeCase{"SpheresDiagonalTouching", Trig(ColliderShape::Sphere(1), {0, 0, 0}),
                  Solid(ColliderShape::Sphere(0.8f), {1, 1, 0}), true},
        // A capsule (radius 0.5, cap centres at y = +-1) against a ball off its top cap's corner.
        ShapeCase{"CapsuleCapCornerApart", Trig(ColliderShape::Capsule(0.5f, 3), {0, 0, 0}),
                  Solid(ColliderShape::Sphere(0.3f), {0.6f, 1.6f, 0}), false},
        ShapeCase{"CapsuleSideTouching", Trig(ColliderShape::Capsule(0.5f, 3), {0, 0, 0}),
                  Solid(ColliderShape::Sphere(0.3f), {0.7f, 0.9f, 0}), true},
        ShapeCase{"CapsulesCrossedApart", Trig(ColliderShape::Capsule(0.5f, 3), {0, 0, 0}),
                  Solid(ColliderShape::Capsule(0.5f, 3), {0.75f, 2.2f, 0}, kTurn45Z), false},
        ShapeCase{"CapsulesParallelTouching", Trig(ColliderShape::Capsule(0.5f, 3), {0, 0, 0}),
                  Solid(ColliderShape::Capsule(0.5f, 3), {0.9f, 0.5f, 0}), true},
        // A unit cube turned 45 degrees reaches sqrt(2)/2 = 0.707 along X, its bounds too.
        ShapeCase{"TurnedBoxesCornerGap", Trig(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}, kTurn45Y),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {1.2f, 0, 1.2f}, kTurn45Y), false},
        ShapeCase{"TurnedBoxCornerIntoBox", Trig(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}, kTurn45Y),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {1.15f, 0, 0}), true},
        ShapeCase{"TurnedBoxEdgeAndBall", Trig(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}, kTurn45Y),
                  Solid(ColliderShape::Sphere(0.3f), {0.6f, 0, 0.6f}), false},
        ShapeCase{"CapsuleBesideTurnedBoxEdge", Trig(ColliderShape::Capsule(0.3f, 2), {0.6f, 0, 0.6f}),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}, kTurn45Y), false},
        ShapeCase{"CapsuleIntoTurnedBoxCorner", Trig(ColliderShape::Capsule(0.3f, 2), {0.95f, 0, 0}),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}, kTurn45Y), true},
        // Every pair is decided in closed form, touching included.
        ShapeCase{"BoxAndBallTouching", Trig(ColliderShape::Sphere(0.5f), {1, 0, 0}),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}), true},
        ShapeCase{"BoxesFaceToFace", Trig(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0.99f, 0.3f, 0}), true},
        // Edge over crossed edge: only the axis across both edges separates them (apart above
        // y = sqrt(2) = 1.414, while every face axis still sees an overlap there).
        ShapeCase{"BoxesEdgeOverCrossedEdgeApart",
                  Trig(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}, EulerDegrees({45, 0, 0})),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0, 1.5f, 0}, kTurn45Z), false},
        ShapeCase{"BoxesEdgeOnCrossedEdge",
                  Trig(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}, EulerDegrees({45, 0, 0})),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0, 1.4f, 0}, kTurn45Z), true},
        // A long capsule lying over a box, its ends beyond the box on both sides.
        ShapeCase{"CapsuleLyingOnABox",
                  Trig(ColliderShape::Capsule(0.3f, 4), {0, 0.79f, 0}, EulerDegrees({0, 0, 90})),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}), true},
        ShapeCase{"CapsuleLyingJustAboveABox",
                  Trig(ColliderShape::Capsule(0.3f, 4), {0, 0.81f, 0}, EulerDegrees({0, 0, 90})),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}), false},
        // A thin capsule through a box, its ends far outside and far from every edge.
        ShapeCase{"ThinCapsuleThroughABox", Trig(ColliderShape::Capsule(0.1f, 6), {0, 0, 0}),
                  Solid(ColliderShape::Box(Vec3(0.5f)), {0, 0, 0}), true},
        ShapeCase{"CapsulesSkewTouching", Trig(ColliderShape::Capsule(0.5f, 3), {0, 0, 0}),
                  Solid(ColliderShape::Capsule(0.5f, 3), {0, 0, 0.99f}, EulerDegrees({0, 0, 90})), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollisionContacts, PoseScaleAndCentreOffsetPlaceTheShape) {
  CollisionWorld world;
  ColliderDesc a = Sphere({0, 0, 0}, 0.5f, true, 1, 1);
  // The offset goes through scale and rotation before the position is added: (0, 0, 1) becomes (0,
  // 0, 2), then (2, 0, 0).
  a.centre = {0, 0, 1};  // in front of the entity; turned to +X, doubled by the scale
  a.rotation = EulerDegrees({0, 90, 0});
  a.scale = Vec3(2);
  world.CreateCollider(a);
  // 1.05 from the scaled ball's centre, within 1 + 0.1. With an unscaled offset the centre would
  // be at x = 1 and the two would not touch.
  const ColliderId b = world.CreateCollider(Sphere({3.05f, 0, 0}, 0.1f, false, 2, 0));
  EXPECT_EQ(Step(world), Strings{"B1:2"}) << "a ball of radius 1 at x = 2";
  world.SetPose(b, {-1.5f, 0, 0}, kIdentityRotation, Vec3(1));
  EXPECT_EQ(Step(world), Strings{"E1:2"});
}

// --- bad calls ------------------------------------------------------------------------------

TEST(CollisionWorldInput, BadDescriptionsAreRefusedWithAWarning) {
  // Declared before the world that is given its address, so it is destroyed after it.
  Log log;
  CollisionWorld world(&log);
  ColliderDesc badLayer = Sphere({0, 0, 0}, 1, true, 1, 1);
  badLayer.layer = 32;
  // A refused creation returns a handle that tests as false, and the count below confirms that
  // none of the three left a collider behind.
  EXPECT_FALSE(world.CreateCollider(badLayer));
  EXPECT_TRUE(log.Contains("layer 32 is outside 0-31"));
  EXPECT_FALSE(world.CreateCollider(Sphere({0, 0, 0}, -1, true, 1, 1)));
  EXPECT_TRUE(log.Contains("sphere radius must be >= 0"));
  EXPECT_FALSE(world.CreateCollider(Sphere({0, NAN, 0}, 1, true, 1, 1)));
  EXPECT_EQ(world.Count(), 0u);

  const ColliderId id = world.CreateCollider(Sphere({0, 0, 0}, 1, true, 1, 1));
  world.SetLayer(id, 40);
  EXPECT_EQ(world.Find(id)->layer, 0u) << "a refused change keeps the old value";
  world.SetShape(id, ColliderShape::Box(Vec3(-1)), Vec3(0));
  EXPECT_EQ(world.Find(id)->shape.type, ShapeType::Sphere);

  world.DestroyCollider(id);
  // Clears the earlier warnings so that the count below covers just the two calls on the destroyed
  // handle, one line each.
  log.Clear();
  world.SetPose(id, {1, 0, 0}, kIdentityRotation, Vec3(1));
  world.DestroyCollider(id);
  EXPECT_EQ(log.Lines().size(), 2u) << "a stale handle is refused, not followed";
  // With no collider to measure against, the query point itself comes back.
  EXPECT_EQ(world.ClosestPoint(id, {5, 0, 0}), Vec3(5, 0, 0));
}

}  // namespace
}  // namespace mf
