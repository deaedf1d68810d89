// Which colliders a physics step hands to the collision world again: those whose entity moved,
// by its own change or a parent's, since their last sync; never those that stood still.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/platform/physics/PhysicsScene.h"

namespace mf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ColliderSyncTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    physics = engine_->Find<PhysicsSystem>();
    ASSERT_NE(physics, nullptr);
  }
  // Synced poses during one physics step.
  uint64_t Step() {
    const uint64_t before = physics->PoseSyncCount();
    engine_->RunFrame(0.02);  // exactly one physics step
    return physics->PoseSyncCount() - before;
  }
  std::vector<std::string> At(Vec3 p) {
    std::vector<std::string> out;
    for (Collider* c : Physics::OverlapSphere(p, 0.1f)) out.push_back(c->entity().name());
    return out;
  }
  PhysicsSystem* physics = nullptr;
};

TEST_F(ColliderSyncTest, OnlyMovedCollidersAreSyncedAndParentsMoveTheirChildren) {
  // Root > Mid > Leaf, the collider on the leaf only: the physics reads the leaf's pose alone.
  Entity& root = Make("Root", Vec3(0));
  Entity& mid = Make("Mid", Vec3(0, 0, 2), &root);
  Ball(Make("Leaf", Vec3(0, 0, 4), &mid), 0.5f, true, false);
  Entity& still = Make("Still", Vec3(10, 0, 0));
  still.AddComponent<BoxCollider>().size = Vec3(2, 2, 2);
  Ball(Make("StillChild", Vec3(10, 3, 0), &still), 0.5f, false, false);
  Ball(Make("Rock", Vec3(-10, 0, 0)), 0.2f, true, true, Vec3(1, 0, 0));
  Step();

  EXPECT_EQ(Step(), 1u);  // the rock's body moved it; nothing else moved
  root.transform().SetPosition(Vec3(5, 0, 0));
  EXPECT_EQ(Step(), 2u);  // the leaf, two levels below, and the rock
  EXPECT_THAT(At(Vec3(5, 0, 4)), ElementsAre("Leaf"));

  // Moved twice between steps, the second time while the chain below was never read again.
  root.transform().SetPosition(Vec3(6, 0, 0));
  mid.transform().SetLocalPosition(Vec3(0, 0, 3));
  root.transform().SetPosition(Vec3(7, 0, 0));
  EXPECT_EQ(Step(), 2u);
  EXPECT_THAT(At(Vec3(7, 0, 5)), ElementsAre("Leaf"));
  EXPECT_THAT(At(Vec3(5, 0, 4)), IsEmpty());

  // Written again with the same values: nothing to hand over.
  root.transform().SetPosition(Vec3(7, 0, 0));
  EXPECT_EQ(Step(), 1u);

  // A new parent moves the entity without any write to its own transform.
  Entity& leaf = *mid.children().front();
  leaf.SetParent(&still, false);
  EXPECT_EQ(Step(), 2u);
  EXPECT_THAT(At(Vec3(10, 0, 2)), ElementsAre("Leaf"));  // its local place, now under Still

  // The still box and its child were placed once, at their first enabling.
  EXPECT_THAT(At(Vec3(10, 0, 0)), ElementsAre("Still"));
  EXPECT_THAT(At(Vec3(10, 3, 0)), ElementsAre("StillChild"));
}

TEST_F(ColliderSyncTest, ASettingChangedOnAStillColliderStillReachesTheWorld) {
  Entity& e = Make("Ball", Vec3(0));
  SphereCollider& s = Ball(e, 0.5f, false, false);
  Step();
  EXPECT_THAT(At(Vec3(0, 0, 1.5f)), IsEmpty());
  s.radius = 2.0f;
  Step();
  EXPECT_THAT(At(Vec3(0, 0, 1.5f)), ElementsAre("Ball"));
  e.SetLayer(4);
  Step();
  EXPECT_EQ(physics->collisionWorld().Find(s.colliderId())->layer, 4u);
}

TEST_F(ColliderSyncTest, ARayFindsAColliderThatWalkedFarFromWhereItWasPlaced) {
  Entity& e = Make("Walker", Vec3(0));
  Ball(e, 0.5f, false, false);
  for (int i = 1; i <= 40; ++i) {  // small steps, each within the padding of its box
    e.transform().SetPosition(Vec3(0.1f * float(i), 0, 0));
    Step();
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(4, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(&hit.collider->entity(), &e);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
}

}  // namespace
}  // namespace mf::test
