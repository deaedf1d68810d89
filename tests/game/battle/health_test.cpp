// Health and damage: the exact order of the events, the whole-number rule, healing, and the
// projectile's damage that reaches only its own, still active, target.
#include <gtest/gtest.h>

#include <sstream>

#include "game/battle/SpawnOnTakeDamage.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/game/battle/BattleFixture.h"

namespace mf::test {
namespace {

// Writes every event of a health controller as one line, with the health it reads then.
struct EventLog {
  explicit EventLog(HealthController& h) : health(h) {
    h.onTakeHit.Add([this](float a, Entity*, Vec3) { Line("hit", a); });
    h.onIncomingDamage.Add([this](float a, Entity*, Vec3) { Line("incoming", a); });
    h.onTakeHealth.Add([this](float a, Entity*, Vec3) { Line("take", a); });
    h.onNoHealth.Add([this](float a, Entity*) { Line("none", a); });
    h.onAddHealth.Add([this](float a, Entity*) { Line("add", a); });
    h.onUpdateHealth.Add([this] { Line("update", 0); });
  }
  void Line(const char* what, float amount) {
    std::ostringstream s;
    s << what << "(" << amount << ")@" << health.currentHealth;
    lines.push_back(s.str());
  }
  HealthController& health;
  std::vector<std::string> lines;
};

class HealthTest : public BattleTest {
 protected:
  HealthController& Health(float current, float max = 10, bool round = true) {
    auto& h = world().CreateEntity("Target").AddComponent<HealthController>();
    h.maxHealth = max;
    h.roundToNearestInt = round;
    Frames(1);  // full on its first frame
    h.currentHealth = current;
    return h;
  }
};

struct HitCase {
  const char* name;
  float health;
  float damage;
  bool round;
  std::vector<std::string> events;
  float after;
};

class HitTest : public HealthTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, RaisesItsEventsInOrder) {
  const HitCase& c = GetParam();
  HealthController& h = Health(c.health, 10, c.round);
  EventLog log(h);
  h.TakeHealth(c.damage, nullptr, Vec3(0.0f));
  EXPECT_EQ(log.lines, c.events);
  EXPECT_EQ(h.currentHealth, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HitTest,
    ::testing::Values(
        HitCase{"NotLethal", 10, 3, true, {"hit(3)@10", "incoming(3)@10", "take(3)@7"}, 7},
        // The lethal hit reports the health that was left, read while it still holds it.
        HitCase{"Lethal", 3, 5, true, {"hit(5)@3", "incoming(5)@3", "take(3)@3", "none(0)@0"}, 0},
        HitCase{"ExactlyToZero", 1, 1, true, {"hit(1)@1", "incoming(1)@1", "take(1)@1", "none(0)@0"}, 0},
        HitCase{"AlreadyDead", 0, 2, true, {"hit(2)@0", "incoming(2)@0"}, 0},
        // Whole-number health: a remainder that rounds to 0 is a kill, not an enemy stuck at 0.
        HitCase{"RoundsToZeroIsLethal", 2, 1.5f, true, {"hit(1.5)@2", "incoming(1.5)@2", "take(2)@2", "none(0)@0"}, 0},
        HitCase{"HalfRoundsToEven", 10, 7.5f, true, {"hit(7.5)@10", "incoming(7.5)@10", "take(7.5)@2.5"}, 2},
        HitCase{"WithoutRounding", 2, 1.5f, false, {"hit(1.5)@2", "incoming(1.5)@2", "take(1.5)@0.5"}, 0.5f},
        HitCase{"NegativeHeals", 9, -4, true, {"hit(-4)@9", "incoming(-4)@9", "take(-4)@13"}, 13}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(HealthTest, WholeNumberRuleOnRepeatedHits) {
  HealthController& h = Health(10);
  h.TakeHealth(7.5f, nullptr, Vec3(0.0f));
  EXPECT_EQ(h.currentHealth, 2);  // 2.5 to the even 2
  h.TakeHealth(0.4f, nullptr, Vec3(0.0f));
  EXPECT_EQ(h.currentHealth, 2);  // 1.6 to 2
  for (float x : {2.5f, 3.5f, -2.5f, 2.4f, 2.6f}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(HealthController::WholeNumber(x), x == 2.5f ? 2 : x == 3.5f ? 4 : x == -2.5f ? -2 : x == 2.4f ? 2 : 3);
  }
}

TEST_F(HealthTest, HealingStopsAtTheMaximumAndRefillsRaiseOnlyTheirOwnEvent) {
  HealthController& h = Health(8);
  EventLog log(h);
  h.AddHealth(5, nullptr);
  EXPECT_EQ(h.currentHealth, 10);
  h.AddHealth(5, nullptr);
  EXPECT_EQ(h.currentHealth, 10);
  h.currentHealth = 1;
  h.ResetHealth();
  EXPECT_EQ(h.currentHealth, 10);
  h.currentHealth = 1;
  h.UpdateHealth();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"add(5)@8", "add(5)@10", "update(0)@10"}));
  EXPECT_FLOAT_EQ(h.HpPercent(), 1.0f);
}

// A projectile thrown at one enemy, with a second enemy in its way.
class DamageTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PoolManager();
    enemy_ = &Enemy("Grunt", 3);
    a_ = &Spawn(*enemy_, Vec3(0, 0, 6));
    b_ = &Spawn(*enemy_, Vec3(0, 0, 3));
    rock_ = &Projectile("Rock", 1);
    Frames(1);
  }
  // Thrown from the origin at `target`.
  Entity& Throw(Entity& target) {
    Entity& p = Spawn(*rock_, Vec3(0, 0.5f, 0));
    p.GetComponent<Collider>()->SetEnabled(true);
    p.GetComponent<ProjectileController>()->Throw(target, 12, 0.5f);
    p.GetComponent<DoDamage>()->target = &target;
    return p;
  }
  HealthController& H(Entity& e) { return *e.GetComponent<HealthController>(); }

  Entity* enemy_ = nullptr;
  Entity* a_ = nullptr;
  Entity* b_ = nullptr;
  Entity* rock_ = nullptr;
};

TEST_F(DamageTest, PassesThroughOtherEnemiesAndHurtsItsTargetOnce) {
  Entity& p = Throw(*a_);
  Frames(60);
  EXPECT_EQ(H(*b_).currentHealth, 3);
  EXPECT_EQ(H(*a_).currentHealth, 2);
  EXPECT_FALSE(p.activeSelf());  // destroyOnDamage: back in the pool
  EXPECT_FALSE(p.GetComponent<DoDamage>()->target);
}

TEST_F(DamageTest, GoesBackOnceItsTargetHasLeftTheField) {
  Entity& p = Throw(*a_);
  Frames(2);
  ObjectPoolManager::ReturnObjectToPool(a_);  // killed by another projectile, say
  Frames(1);
  EXPECT_FALSE(p.activeSelf());
}

TEST_F(DamageTest, AContactWithAnEnemyThatWentBackToThePoolDoesNothing) {
  H(*a_).currentHealth = 1;
  int deaths = 0;
  H(*a_).onNoHealth.Add([&](float, Entity*) { ++deaths; });
  // Two projectiles reach it in the same physics step: the first kills it and pools it.
  Entity& p = Throw(*a_);
  Entity& q = Throw(*a_);
  Frames(60);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(a_->activeSelf());
  EXPECT_EQ(H(*a_).currentHealth, 3);  // refilled, and not hurt again in the pool
  EXPECT_FALSE(p.activeSelf());
  EXPECT_FALSE(q.activeSelf());
}

TEST_F(DamageTest, HitEffectsAppearWhereTheHitLanded) {
  Entity& spark = Effect("Spark", 0.5f);
  auto& spawner = enemy_->AddComponent<SpawnOnTakeDamage>();
  spawner.objToSpawn = &spark;
  Entity& c = Spawn(*enemy_, Vec3(2, 0, 0));
  Frames(1);
  Entity& p = Spawn(*rock_, Vec3(0, 0.5f, 0));
  p.GetComponent<DoDamage>()->target = &c;
  H(c).TakeHealth(1, &p, Vec3(1.6f, 0.5f, 0));
  ASSERT_EQ(ObjectPoolManager::objectPools.back().lookupString, "Spark");
  auto sparks = world().FindAll<LifeTime>();
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_EQ(sparks[0]->transform().position(), Vec3(1.6f, 0.5f, 0));
}

}  // namespace
}  // namespace mf::test
