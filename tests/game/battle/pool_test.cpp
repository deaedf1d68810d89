// The entity pool: first-in first-out reuse by template name, the copy suffix as the key,
// and the life time of pooled effects.
#include <gtest/gtest.h>

#include "tests/game/battle/BattleFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

using PoolTest = BattleTest;

TEST_F(PoolTest, FirstRequestMakesACopyInNoListAndReuseIsFirstInFirstOut) {
  PoolManager();
  Entity& arrow = Template("Arrow");
  Entity& a = Spawn(arrow, Vec3(1, 0, 0));
  ASSERT_EQ(ObjectPoolManager::objectPools.size(), 1u);
  EXPECT_EQ(ObjectPoolManager::objectPools[0].lookupString, "Arrow");
  EXPECT_TRUE(ObjectPoolManager::objectPools[0].inactiveObjects.empty());
  EXPECT_EQ(a.name(), "Arrow (copy)");
  EXPECT_TRUE(a.activeInHierarchy());

  Entity& b = Spawn(arrow);
  ObjectPoolManager::ReturnObjectToPool(&a);
  ObjectPoolManager::ReturnObjectToPool(&b);
  EXPECT_FALSE(a.activeSelf());
  const Quat turned = EulerDegrees(Vec3(0, 90, 0));
  Entity& first = ObjectPoolManager::SpawnObject(arrow, Vec3(4, 5, 6), turned);
  Entity& second = Spawn(arrow);
  EXPECT_EQ(&first, &a);
  EXPECT_EQ(&second, &b);
  EXPECT_TRUE(first.activeInHierarchy());
  EXPECT_EQ(first.transform().position(), Vec3(4, 5, 6));
  EXPECT_NEAR(glm::dot(first.transform().rotation(), turned), 1.0f, 1e-5f);
  EXPECT_EQ(Warnings("not pool"), 0u);
}

// An entity placed by the pool is where it belongs before its OnEnable runs.
class PlaceProbe : public Component {
 public:
  void OnEnable() override { seen = transform().position(); }
  Vec3 seen{0.0f};
};

TEST_F(PoolTest, AReusedEntitySeesItsNewPlaceWhenEnabled) {
  Entity& t = Template("Probe");
  t.AddComponent<PlaceProbe>();
  Entity& e = Spawn(t, Vec3(1, 2, 3));
  ObjectPoolManager::ReturnObjectToPool(&e);
  Spawn(t, Vec3(7, 8, 9));
  EXPECT_EQ(e.GetComponent<PlaceProbe>()->seen, Vec3(7, 8, 9));
}

struct NotPoolCase {
  const char* name;
  bool absent;
};
void PrintTo(const NotPoolCase& c, std::ostream* os) { *os << (c.absent ? "absent" : c.name); }


class NotAPoolTest : public PoolTest, public ::testing::WithParamInterface<NotPoolCase> {};

// No suffix, a name shorter than the suffix, and no entity at all: a warning, nothing else.
TEST_P(NotAPoolTest, IsLeftAsItWasWithAWarning) {
  Spawn(Template("Bloodstain"));  // a pool of that very name: the key is "Blo", which is none
  Entity& e = world().CreateEntity(GetParam().name);
  ObjectPoolManager::ReturnObjectToPool(GetParam().absent ? nullptr : &e);
  EXPECT_EQ(Warnings("trying to release an obj that is not pool: "), 1u);
  EXPECT_TRUE(e.activeSelf());
  EXPECT_TRUE(ObjectPoolManager::objectPools[0].inactiveObjects.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NotAPoolTest,
                         ::testing::Values(NotPoolCase{"Bloodstain", false}, NotPoolCase{"Rock", false},
                                           NotPoolCase{"Bloodst", true}),
                         [](const auto& i) { return std::string(i.param.absent ? "Absent" : i.param.name); });

TEST_F(PoolTest, ADestroyedEntryAtTheFrontIsDroppedInsteadOfBlockingReuse) {
  Entity& t = Template("Spark");
  Entity& a = Spawn(t);
  Entity& b = Spawn(t);
  ObjectPoolManager::ReturnObjectToPool(&a);
  ObjectPoolManager::ReturnObjectToPool(&b);
  world().Destroy(a);
  Frames(1);
  EXPECT_EQ(&Spawn(t), &b);  // the live one behind it is reused
  EXPECT_TRUE(ObjectPoolManager::objectPools[0].inactiveObjects.empty());
  ObjectPoolManager::ReturnObjectToPool(&b);
  EXPECT_EQ(&Spawn(t), &b);
}

TEST_F(PoolTest, ReturningTwiceHandsTheEntityOutOnce) {
  Entity& t = Template("Spark");
  Entity& a = Spawn(t);
  ObjectPoolManager::ReturnObjectToPool(&a);
  ObjectPoolManager::ReturnObjectToPool(&a);
  EXPECT_EQ(ObjectPoolManager::objectPools[0].inactiveObjects.size(), 1u);
  EXPECT_EQ(&Spawn(t), &a);
  EXPECT_NE(&Spawn(t), &a);
}

TEST_F(PoolTest, PoolsGoWithTheManagersEntity) {
  ObjectPoolManager& m = PoolManager();
  Spawn(Template("Spark"));
  world().Destroy(m.entity());
  Frames(1);
  EXPECT_TRUE(ObjectPoolManager::objectPools.empty());
}

TEST_F(PoolTest, LifeTimeCountsScaledTimeFromEachActivation) {
  Entity& t = Effect("Puff", 2.0f);
  TimeScaleSeam::Set(time(), 0.5f);
  Entity& e = Spawn(t);
  Frames(240);  // 4 real seconds counted from the first frame, not from the copy
  EXPECT_TRUE(e.activeSelf());
  Frames(1);
  EXPECT_FALSE(e.activeSelf());

  // Returned early by another path and handed out again: a fresh, full countdown.
  Spawn(t);
  Frames(120);
  ObjectPoolManager::ReturnObjectToPool(&e);
  Spawn(t);
  Frames(238);
  EXPECT_TRUE(e.activeSelf());
  Frames(2);
  EXPECT_FALSE(e.activeSelf());
}

}  // namespace
}  // namespace mf::test
