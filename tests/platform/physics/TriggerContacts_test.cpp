// Trigger contacts through the components: who hears them, when, and the pair rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/physics/PhysicsSystem.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

TEST_F(PhysicsTest, ProjectileFlyingThroughTargetBeginsAndEndsOnceForBothEntities) {
  Entity& target = Make("Target", Vec3(0, 0, 0));
  Ball(target, 0.5f, false, false);
  Entity& projectile = Make("Projectile", Vec3(-3, 0, 0));
  Ball(projectile, 0.5f, true, true, Vec3(6, 0, 0));  // touches from x = -1 to x = 1

  std::vector<int> beginFrames, endFrames;
  for (int f = 1; f <= 60; ++f) {
    Frames(1);
    for (const std::string& h : Take()) (h.find('+') != std::string::npos ? beginFrames : endFrames).push_back(f);
    if (f == 30) {
      // Halfway through: the pair is touching and the projectile has moved by velocity only.
      EXPECT_NEAR(projectile.transform().position().x, -3 + 6 * 0.5f, 0.13f);
    }
  }
  ASSERT_EQ(beginFrames.size(), 2u);  // one per entity
  ASSERT_EQ(endFrames.size(), 2u);
  EXPECT_EQ(beginFrames[0], beginFrames[1]);
  EXPECT_EQ(endFrames[0], endFrames[1]);
  // Begin near 1/3 s, end near 2/3 s (physics steps of 0.02 s inside 1/60 s frames).
  EXPECT_NEAR(beginFrames[0], 20, 2);
  EXPECT_NEAR(endFrames[0], 40, 2);
}

TEST_F(PhysicsTest, BothEntitiesHearTheContactWithTheOtherAsArgument) {
  Entity& target = Make("Target", Vec3(0, 0, 0));
  Ball(target, 0.5f, false, false);
  Entity& projectile = Make("Projectile", Vec3(0.2f, 0, 0));
  Ball(projectile, 0.5f, true, true);
  Frames(2);
  EXPECT_THAT(Take(), UnorderedElementsAre("Target+Projectile", "Projectile+Target"));
  projectile.transform().SetPosition(Vec3(5, 0, 0));  // moved by code: seen at the next step
  Frames(2);
  EXPECT_THAT(Take(), UnorderedElementsAre("Target-Projectile", "Projectile-Target"));
}

struct PairCase {
  const char* name;
  friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
  bool aTrigger, aBody, bTrigger, bBody;
  bool contact;
};

class TriggerPairTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairTest, PairMakesContactOnlyWithATriggerAndABody) {
  const PairCase& c = GetParam();
  Ball(Make("A", Vec3(0, 0, 0)), 0.5f, c.aTrigger, c.aBody);
  Ball(Make("B", Vec3(0.5f, 0, 0)), 0.5f, c.bTrigger, c.bBody);
  Frames(3);
  if (c.contact)
    EXPECT_THAT(Take(), UnorderedElementsAre("A+B", "B+A"));
  else
    EXPECT_THAT(Take(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rule, TriggerPairTest,
    ::testing::Values(PairCase{"TriggerWithBodyAndPlain", true, true, false, false, true},
                      PairCase{"TriggerAndPlainWithBody", true, false, false, true, true},
                      PairCase{"TwoTriggersOneBody", true, false, true, true, true},
                      PairCase{"TriggerWithoutAnyBody", true, false, false, false, false},
                      PairCase{"TwoTriggersWithoutBodies", true, false, true, false, false},
                      PairCase{"BodiesButNoTrigger", false, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ColliderOnChildUsesTheAncestorsBodyAndTheBodysEntityHearsToo) {
  Entity& unit = Make("Unit", Vec3(0, 0, 0));
  auto& body = unit.AddComponent<Rigidbody>();
  body.useGravity = false;
  Entity& hitbox = Make("Hitbox", Vec3(0, 0, 0), &unit);
  Ball(hitbox, 0.5f, true, false);
  Ball(Make("Other", Vec3(0.5f, 0, 0)), 0.5f, false, false);
  Frames(2);
  EXPECT_THAT(Take(), UnorderedElementsAre("Hitbox+Other", "Unit+Other", "Other+Hitbox"));
}

TEST_F(PhysicsTest, BodyAddedAfterTheColliderCountsFromTheNextStep) {
  Entity& a = Make("A", Vec3(0, 0, 0));
  Ball(a, 0.5f, true, false);
  Ball(Make("B", Vec3(0.5f, 0, 0)), 0.5f, false, false);
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());
  a.AddComponent<Rigidbody>().useGravity = false;
  Frames(2);
  EXPECT_THAT(Take(), UnorderedElementsAre("A+B", "B+A"));
}

// The end of a touching contact is heard when one side stops running, however it stops.
enum class Leave { DisableCollider, DeactivateEntity, DestroyEntity };
void PrintTo(Leave way, std::ostream* os) {
  switch (way) {
    case Leave::DisableCollider: *os << "DisableCollider"; return;
    case Leave::DeactivateEntity: *os << "DeactivateEntity"; return;
    case Leave::DestroyEntity: *os << "DestroyEntity"; return;
  }
}

class ContactEndTest : public PhysicsTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(ContactEndTest, OtherSideHearsTheEndWhenOneSideLeaves) {
  Entity& target = Make("Target", Vec3(0, 0, 0));
  Ball(target, 0.5f, false, false);
  Entity& projectile = Make("Projectile", Vec3(0.3f, 0, 0));
  SphereCollider& shot = Ball(projectile, 0.5f, true, true);
  Frames(2);
  ASSERT_THAT(Take(), UnorderedElementsAre("Target+Projectile", "Projectile+Target"));
  switch (GetParam()) {
    case Leave::DisableCollider:
      shot.SetEnabled(false);
      EXPECT_THAT(Take(), IsEmpty());  // not inside the caller: at the next physics step
      Frames(2);
      // The entity's other components still run, so both hear it.
      EXPECT_THAT(Take(), UnorderedElementsAre("Target-Projectile", "Projectile-Target"));
      break;
    case Leave::DeactivateEntity:
      projectile.SetActive(false);
      EXPECT_THAT(Take(), IsEmpty());
      Frames(2);
      EXPECT_THAT(Take(), ElementsAre("Target-Projectile"));
      break;
    case Leave::DestroyEntity:
      world().Destroy(projectile);
      EXPECT_THAT(Take(), IsEmpty());  // deferred to the end of the frame
      Frames(1);
      // The leaving entity's own components still run while it is taken down, so both hear it.
      EXPECT_THAT(Take(), UnorderedElementsAre("Target-Projectile", "Projectile-Target"));
      break;
  }
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());  // no second end, no new begin
  EXPECT_EQ(engine_->Find<PhysicsSystem>()->collisionWorld().TouchingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, ContactEndTest,
                         ::testing::Values(Leave::DisableCollider, Leave::DeactivateEntity, Leave::DestroyEntity));

TEST_F(PhysicsTest, ReenabledColliderBeginsAgain) {
  Ball(Make("Target", Vec3(0, 0, 0)), 0.5f, false, false);
  SphereCollider& shot = Ball(Make("Projectile", Vec3(0.3f, 0, 0)), 0.5f, true, true);
  Frames(2);
  shot.SetEnabled(false);
  Frames(2);
  Take();
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
  shot.SetEnabled(true);
  Frames(2);
  EXPECT_THAT(Take(), UnorderedElementsAre("Target+Projectile", "Projectile+Target"));
}

TEST_F(PhysicsTest, SwitchedOffAndOnBetweenTwoStepsIsNotHeard) {
  Ball(Make("Target", Vec3(0, 0, 0)), 0.5f, false, false);
  Entity& projectile = Make("Projectile", Vec3(0.3f, 0, 0));
  SphereCollider& shot = Ball(projectile, 0.5f, true, true);
  Frames(2);
  Take();
  shot.SetEnabled(false);
  shot.SetEnabled(true);
  projectile.SetActive(false);
  projectile.SetActive(true);
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());  // still touching at every step: no end, no second begin
}

TEST_F(PhysicsTest, ColliderMovedUnderABodyTakesThatBody) {
  Entity& unit = Make("Unit", Vec3(0, 0, 0));
  unit.AddComponent<Rigidbody>().useGravity = false;
  Entity& hitbox = Make("Hitbox", Vec3(0, 0, 0));
  Ball(hitbox, 0.5f, true, false);
  Ball(Make("Other", Vec3(0.5f, 0, 0)), 0.5f, false, false);
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());  // overlapping, but no body on either side
  hitbox.SetParent(&unit);
  Frames(2);
  EXPECT_THAT(Take(), UnorderedElementsAre("Hitbox+Other", "Unit+Other", "Other+Hitbox"));
}

// A hit that takes the projectile away inside the callback, as damage does.
class Consume : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    other.entity().SetActive(false);
    ++hits;
  }
  int hits = 0;
};

TEST_F(PhysicsTest, CallbackThatDeactivatesTheOtherSideIsSafe) {
  Entity& target = Make("Target", Vec3(0, 0, 0));
  Ball(target, 0.5f, false, false);
  auto& consume = target.AddComponent<Consume>();
  Entity& a = Make("ShotA", Vec3(0.3f, 0, 0));
  Ball(a, 0.5f, true, true);
  Entity& b = Make("ShotB", Vec3(-0.3f, 0, 0));
  Ball(b, 0.5f, true, true);
  Frames(2);
  EXPECT_EQ(consume.hits, 2);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  EXPECT_THAT(Take(), UnorderedElementsAre("Target+ShotA", "Target+ShotB"));
  Frames(2);
  // The two shots also began touching each other in that step, but were inactive before they
  // heard it: neither the begin nor the end of that pair reaches anyone.
  EXPECT_THAT(Take(), UnorderedElementsAre("Target-ShotA", "Target-ShotB"));
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
}

// Notes its entity's OnDisable among the contacts heard.
class DisableNote : public Component {
 public:
  std::vector<std::string>* out = nullptr;
  void OnDisable() override {
    if (out) out->push_back(entity().name() + ".OnDisable");
  }
};

struct TeardownCase {
  const char* name;
  bool noteBeforeCollider;  // the OnDisable witness sits before the collider on its entity
  bool destroyParent;       // the collider's entity goes with its destroyed parent
  friend void PrintTo(const TeardownCase& c, std::ostream* os) { *os << c.name; }
};

class TeardownEndTest : public PhysicsTest, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(TeardownEndTest, EndsOfADestroyedColliderComeBeforeTheFirstOnDisableOfItsHierarchy) {
  const TeardownCase& c = GetParam();
  Ball(Make("Target", Vec3(0, 0, 0)), 0.5f, false, false);
  Entity* unit = c.destroyParent ? &Make("Unit", Vec3(0.3f, 0, 0)) : nullptr;
  Entity& projectile = Make("Projectile", Vec3(0.3f, 0, 0), unit);
  auto note = [&](Entity& e) { e.AddComponent<DisableNote>().out = &heard; };
  if (unit) note(*unit);
  if (c.noteBeforeCollider) note(projectile);
  Ball(projectile, 0.5f, true, true);
  if (!c.noteBeforeCollider) note(projectile);
  Frames(2);
  ASSERT_THAT(Take(), UnorderedElementsAre("Target+Projectile", "Projectile+Target"));

  world().Destroy(unit ? *unit : projectile);
  Frames(1);
  const std::vector<std::string> got = Take();
  ASSERT_GE(got.size(), 2u);
  EXPECT_THAT(std::vector<std::string>(got.begin(), got.begin() + 2),
              UnorderedElementsAre("Target-Projectile", "Projectile-Target"));  // both sides, first
  std::vector<std::string> disables(got.begin() + 2, got.end());
  if (unit)
    EXPECT_THAT(disables, ElementsAre("Unit.OnDisable", "Projectile.OnDisable"));
  else
    EXPECT_THAT(disables, ElementsAre("Projectile.OnDisable"));
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Orders, TeardownEndTest,
                         ::testing::Values(TeardownCase{"WitnessAfterCollider", false, false},
                                           TeardownCase{"WitnessBeforeCollider", true, false},
                                           TeardownCase{"ParentDestroyedWitnessAfter", false, true},
                                           TeardownCase{"ParentDestroyedWitnessBefore", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hands its child shot to the pool as it goes, as a weapon gives back loaded projectiles.
class HandsBack : public Component {
 public:
  Entity* pool = nullptr;
  void OnDisable() override { entity().children().front()->SetParent(pool); }
};

TEST_F(PhysicsTest, ColliderMovedOutOfADyingHierarchyTouchesAgainFromTheNextStep) {
  Ball(Make("Target", Vec3(0, 0, 0)), 0.5f, false, false);
  Entity& pool = world().CreateEntity("Pool");
  Entity& weapon = world().CreateEntity("Weapon");
  weapon.AddComponent<HandsBack>().pool = &pool;
  SphereCollider& shot = Ball(Make("Shot", Vec3(0.3f, 0, 0), &weapon), 0.5f, true, true);
  Frames(2);
  ASSERT_THAT(Take(), UnorderedElementsAre("Target+Shot", "Shot+Target"));
  world().Destroy(weapon);
  Frames(1);  // the hierarchy's ends at step 8; the shot is spared and placed again
  EXPECT_THAT(Take(), UnorderedElementsAre("Target-Shot", "Shot-Target"));
  EXPECT_EQ(shot.entity().parent(), &pool);
  EXPECT_TRUE(shot.running());
  Frames(2);
  EXPECT_THAT(Take(), UnorderedElementsAre("Target+Shot", "Shot+Target"));
  shot.entity().SetActive(false);
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("Target-Shot"));
}

// Makes a shot on the target in its first FixedUpdate; at four times the speed a frame holds
// several physics steps, so the shot touches before its own first frame.
class Gun : public Component {
 public:
  std::vector<std::string>* out = nullptr;
  bool fired = false;
  void FixedUpdate() override {
    if (fired) return;
    fired = true;
    Entity& shot = world().CreateEntity("Shot");
    shot.transform().SetPosition(Vec3(0.3f, 0, 0));
    shot.AddComponent<Heard>().out = out;
    auto& ball = shot.AddComponent<SphereCollider>();
    ball.radius = 0.5f;
    ball.isTrigger = true;
    shot.AddComponent<Rigidbody>().useGravity = false;
  }
};

TEST_F(PhysicsTest, NoTriggerCallbackBeforeTheComponentsStart) {
  Ball(Make("Target", Vec3(0, 0, 0)), 0.5f, false, false);
  TimeScaleSeam::Set(time(), 4);
  Frames(1);  // the new scale shows from the next frame
  world().CreateEntity("Gun").AddComponent<Gun>().out = &heard;
  Frames(1);  // the Gun starts, fires in its first step; the next step of the frame touches
  EXPECT_THAT(Take(), ElementsAre("Target+Shot"));  // the shot has not had its Start
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());  // still touching: no second begin
  world().Destroy(*world().Find("Shot"));
  Frames(1);
  EXPECT_THAT(Take(), UnorderedElementsAre("Target-Shot", "Shot-Target"));
}

// A hit that takes the shot away, placed before the target's other listener: the begin came
// up while both were active, so the target's later listener hears it and then its end.
TEST_F(PhysicsTest, BeginThatCameUpWhileBothWereActiveReachesTheSideStillActive) {
  Entity& target = world().CreateEntity("Target");
  target.AddComponent<Consume>();
  target.AddComponent<Heard>().out = &heard;
  auto& ball = target.AddComponent<SphereCollider>();
  ball.radius = 0.5f;
  Entity& shot = Make("Shot", Vec3(0.3f, 0, 0));
  Ball(shot, 0.5f, true, true);
  Frames(2);
  EXPECT_FALSE(shot.activeSelf());
  EXPECT_THAT(Take(), ElementsAre("Target+Shot"));  // the shot was inactive before its turn
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("Target-Shot"));
}

TEST_F(PhysicsTest, DisabledComponentDoesNotHearContacts) {
  Entity& target = Make("Target", Vec3(0, 0, 0));
  Ball(target, 0.5f, false, false);
  target.GetComponent<Heard>()->SetEnabled(false);
  Ball(Make("Projectile", Vec3(0.3f, 0, 0)), 0.5f, true, true);
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("Projectile+Target"));
}

TEST_F(PhysicsTest, TimeScaleZeroStopsBodiesAndContacts) {
  Ball(Make("Target", Vec3(0, 0, 0)), 0.5f, false, false);
  Entity& shot = Make("Projectile", Vec3(-3, 0, 0));
  Ball(shot, 0.5f, true, true, Vec3(6, 0, 0));
  TimeScaleSeam::Set(time(), 0);
  Frames(60);
  EXPECT_EQ(shot.transform().position(), Vec3(-3, 0, 0));
  EXPECT_THAT(Take(), IsEmpty());
}

}  // namespace
}  // namespace mf::test
