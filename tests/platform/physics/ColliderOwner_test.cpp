// Collider::EntityHas answers as the entity's own component list would, through components
// that come and go after an answer was remembered.
#include <gtest/gtest.h>

#include "platform/core/TypeOf.h"
#include "platform/physics/CapsuleCollider.h"
#include "tests/platform/physics/PhysicsScene.h"

namespace mf::test {
namespace {

TEST_F(PhysicsTest, EntityHasFollowsComponentsThatComeAndGo) {
  Entity& e = Make("Enemy", Vec3(0));
  SphereCollider& ball = Ball(e, 0.5f, false, false);
  const TypeInfo& body = TypeOf<Rigidbody>();
  const TypeInfo& capsule = TypeOf<CapsuleCollider>();
  EXPECT_TRUE(ball.EntityHas(TypeOf<Collider>()));  // itself, by its base type
  EXPECT_FALSE(ball.EntityHas(body));
  auto& b = e.AddComponent<Rigidbody>();
  EXPECT_TRUE(ball.EntityHas(body));  // a "no" is not remembered
  EXPECT_FALSE(ball.EntityHas(capsule));  // another type asked in between
  EXPECT_TRUE(ball.EntityHas(body));
  world().Destroy(b);
  Frames(1);
  EXPECT_FALSE(ball.EntityHas(body));  // the remembered one is gone
  e.AddComponent<Rigidbody>();
  EXPECT_TRUE(ball.EntityHas(body));
  // Another entity's collider never takes this entity's answer.
  Entity& other = Make("Wall", Vec3(5, 0, 0));
  EXPECT_FALSE(Ball(other, 0.5f, false, false).EntityHas(body));
}

}  // namespace
}  // namespace mf::test
