// Bullet's heap: a churning collision world reuses its blocks and gives them all back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/physics/BulletPool.h"
#include "platform/physics/CollisionWorld.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

namespace mf {
namespace {

// Balls on a line sweeping past each other, so pairs and tree nodes come and go every step.
struct Churn {
  CollisionWorld world;
  std::vector<ColliderId> ids;
  std::vector<ContactEvent> events;
  int step = 0;

  explicit Churn(int n) {
    for (int i = 0; i < n; ++i)
      ids.push_back(world.CreateCollider(test::Sphere(Vec3(float(i), 0, 0), 0.4f, i % 2 == 0, uint64_t(i + 1),
                                                      uint64_t(i + 1))));
  }
  void Step() {
    ++step;
    for (size_t i = 0; i < ids.size(); ++i) {
      const float swing = float((step * int(i + 3)) % 40) * 0.5f;  // world units
      world.SetPose(ids[i], Vec3(float(i) + (i % 2 ? swing : -swing), 0, 0), kIdentityRotation, Vec3(1));
    }
    world.UpdateContacts(events);
  }
};

TEST(BulletPool, ASteadyWorldTakesNoNewBlocksAndTheLastWorldGivesAllBack) {
  ASSERT_TRUE(BulletPool::Installed());
  const size_t inUseBefore = BulletPool::InUse();
  {
    auto churn = std::make_unique<Churn>(60);
    for (int i = 0; i < 200; ++i) churn->Step();  // the pool reaches its working size
    const size_t owned = BulletPool::InUse() + BulletPool::Waiting();
    size_t events = 0;
    for (int i = 0; i < 200; ++i) {
      churn->Step();
      events += churn->events.size();
    }
    EXPECT_GT(events, 0u);  // contacts did come and go
    EXPECT_EQ(BulletPool::InUse() + BulletPool::Waiting(), owned);
    EXPECT_GT(BulletPool::InUse(), inUseBefore);
  }
  EXPECT_EQ(BulletPool::InUse(), inUseBefore);
}

}  // namespace
}  // namespace mf
