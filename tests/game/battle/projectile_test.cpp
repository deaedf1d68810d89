// Projectile weapons: loading and throwing, single and multi, the steering to the target, the
// shoot animation's events, and what happens to projectiles held when things change.
#include <gtest/gtest.h>

#include "game/battle/MultiProjectileWeapon.h"
#include "game/battle/ProjectileWeapon.h"
#include "platform/anim/AnimatorControllerAsset.h"
#include "platform/physics/Physics.h"
#include "tests/game/battle/BattleFixture.h"

namespace mf::test {
namespace {

// Arms a thrower that has a single hand or several, places sturdy enemies in or out of its range,
// and follows projectiles from the pool to the hand, through the air and back. Tests either let
// frames run so that the weapon attacks by itself, or call LoadProjectile and ThrowProjectile
// directly to stop between the two steps. Held projectiles hang under a hand and thrown ones have
// no parent; Flying tells them apart by their thrown flag. A weapon's references are filled in
// while it is built, before frames run.
class ProjectileTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PoolManager();
    // A health of 100 survives the hits, so the damage can be read off instead of the target
    // vanishing into the pool.
    grunt_ = &Enemy("Grunt", 100);
    rock_ = &Projectile("Rock");
  }
  Entity& At(Vec3 p) { return Spawn(*grunt_, p); }
  Entity& Child(Entity& parent, const char* name, Vec3 local) {
    Entity& e = world().CreateEntity(name, &parent);
    e.transform().SetLocalPosition(local);
    return e;
  }
  ProjectileWeapon& Single(bool shootAnim = false) {
    world().BeginBuild();
    Entity& unit = world().CreateEntity("Thrower");
    auto& w = unit.AddComponent<ProjectileWeapon>();
    w.range = 10;
    w.attackInterval = 1;
    w.projectileTemplate = rock_;
    w.projectilePoint = &Child(unit, "Hand", Vec3(0, 1, 0));
    w.throwSpeed = 12;
    // The argument is inverted here: by default the weapon attacks without an animation, and
    // passing true leaves loading and throwing to animation events.
    w.dontUseShootAnim = !shootAnim;
    world().EndBuild({&unit});
    return w;
  }
  MultiProjectileWeapon& Multi(size_t points) {
    world().BeginBuild();
    Entity& unit = world().CreateEntity("Triple");
    auto& w = unit.AddComponent<MultiProjectileWeapon>();
    w.range = 10;
    w.attackInterval = 1;
    w.throwSpeed = 12;
    w.dontUseShootAnim = true;
    for (size_t j = 0; j < points; ++j) {
      // The template and point lists run in parallel, so entry j of one belongs to entry j of the
      // other.
      w.projectileTemplate.emplace_back(rock_);
      // The index is converted before the subtraction; an unsigned 0 minus 1 would wrap around.
      // Three points get x = -1, 0 and 1.
      w.projectilePoint.emplace_back(&Child(unit, "Hand", Vec3(float(j) - 1, 1, 0)));
    }
    world().EndBuild({&unit});
    return w;
  }
  static ProjectileController& Steer(Entity& p) { return *p.GetComponent<ProjectileController>(); }
  std::vector<Entity*> Flying() {
    std::vector<Entity*> out;
    for (auto* p : world().FindAll<ProjectileController>(false))
      if (p->thrown) out.push_back(&p->entity());
    return out;
  }

  Entity* grunt_ = nullptr;
  Entity* rock_ = nullptr;
};

TEST_F(ProjectileTest, ASingleWeaponLoadsAndThrowsInTheSameAttack) {
  Entity& e = At(Vec3(0, 0, 6));
  ProjectileWeapon& w = Single();
  Frames(1);
  auto flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_EQ(flying[0]->parent(), nullptr);
  EXPECT_TRUE(flying[0]->GetComponent<Collider>()->enabled());
  EXPECT_EQ(Steer(*flying[0]).target.get(), &e);
  EXPECT_EQ(flying[0]->GetComponent<DoDamage>()->target.get(), &e);
  EXPECT_FALSE(w.currentProjectile);
  // Six units at speed 12 take half a second, about 30 frames. Forty are enough for the hit but
  // end before the next attack at one second, so exactly one point of health is gone.
  Frames(40);
  EXPECT_EQ(e.GetComponent<HealthController>()->currentHealth, 99);
}

TEST_F(ProjectileTest, AProjectileAimsAboveItsTargetAndFollowsItWalking) {
  Entity& e = At(Vec3(0, 0, 8));
  Single().targetYOffset = 1.0f;
  Frames(1);
  Entity& p = *Flying().at(0);
  Frames(5);
  // A sideways jump in mid-flight: a projectile that kept its first direction would now point well
  // away from the target.
  e.transform().SetPosition(Vec3(4, 0, 8));
  Frames(1);
  const Vec3 v = p.GetComponent<Rigidbody>()->velocity;
  // The aim point is the target's new position raised by the offset of 1, hence y = 1 although the
  // enemy stands at 0.
  const Vec3 aim = glm::normalize(Vec3(4, 1, 8) - p.transform().position());
  EXPECT_NEAR(glm::dot(glm::normalize(v), aim), 1.0f, 1e-3f);
  // Steering changes the direction only; the length stays at the throw speed.
  EXPECT_NEAR(glm::length(v), 12.0f, 1e-3f);
}

TEST_F(ProjectileTest, ATargetThatDiesBeforeTheThrowGetsNoProjectile) {
  Entity& e = At(Vec3(0, 0, 6));
  ProjectileWeapon& w = Single();
  Frames(1);  // the first attack
  w.LoadProjectile();
  Entity* held = w.currentProjectile.get();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->parent(), w.projectilePoint.get());
  EXPECT_FALSE(held->GetComponent<Collider>()->enabled());  // held: it cannot hit anything
  // Going back to the pool stands in for dying: the entity still exists but is inactive, so a
  // check for a missing target alone would not catch it.
  ObjectPoolManager::ReturnObjectToPool(&e);
  w.ThrowProjectile();
  EXPECT_FALSE(held->activeSelf());
  EXPECT_EQ(held->parent(), nullptr);
  EXPECT_FALSE(w.currentProjectile);
}

TEST_F(ProjectileTest, ALoadedProjectileIsNotDroppedByASecondLoadNorLostWithItsUnit) {
  ProjectileWeapon& w = Single();
  Frames(1);
  w.LoadProjectile();
  w.LoadProjectile();  // the first is given back, and the pool hands it out again
  auto rocks = world().FindAll<ProjectileController>(false);
  // A single active projectile proves that the second load returned the first one; a dropped one
  // would be counted as well.
  ASSERT_EQ(rocks.size(), 1u);
  Entity* held = &rocks[0]->entity();
  EXPECT_EQ(w.currentProjectile.get(), held);
  // The projectile hangs under the unit's hand at this point, so it has to be detached or it would
  // be destroyed along with its parent.
  world().Destroy(w.entity());
  Frames(1);
  ASSERT_TRUE(Ref<Entity>(held));  // outlives the unit, back in the pool
  EXPECT_FALSE(held->activeSelf());
  EXPECT_EQ(held->parent(), nullptr);
  EXPECT_EQ(&Spawn(*rock_), held);
}

TEST_F(ProjectileTest, AHeldProjectileWhoseLifeTimeRanOutCountsAsAbsent) {
  rock_->AddComponent<LifeTime>().lifeTime = 0.5f;
  Entity& e = At(Vec3(0, 0, 20));  // out of range for now
  ProjectileWeapon& w = Single();
  ProjectileWeapon& other = Single();
  Frames(1);
  w.LoadProjectile();
  Entity* held = w.currentProjectile.get();
  // One second, twice the life time. The enemy at 20 is beyond the range of 10, so neither weapon
  // attacks and replaces its projectile meanwhile.
  Frames(60);
  ASSERT_FALSE(held->activeSelf());  // back in the pool while held
  other.LoadProjectile();            // and handed on to another unit
  ASSERT_EQ(other.currentProjectile.get(), held);
  e.transform().SetPosition(Vec3(0, 0, 6));
  Physics::SyncTransforms();  // moved between frames
  // Picks the target by hand, because no frame runs between the enemy's move and the throw.
  w.GetClosestTarget();
  w.ThrowProjectile();
  EXPECT_FALSE(Steer(*held).thrown);  // not thrown from under its new owner
  EXPECT_EQ(held->parent(), other.projectilePoint.get());
  ASSERT_EQ(Flying().size(), 1u);  // a freshly loaded one instead
  EXPECT_EQ(Steer(*Flying()[0]).target.get(), &e);
}

TEST_F(ProjectileTest, AMultiWeaponLoadsOnOneAttackAndThrowsOnTheNext) {
  At(Vec3(0, 0, 6));
  MultiProjectileWeapon& w = Multi(3);
  Frames(1);
  EXPECT_EQ(w.currentProjectile.size(), 3u);
  EXPECT_TRUE(Flying().empty());
  for (size_t j = 0; j < 3; ++j) EXPECT_EQ(w.currentProjectile[j]->parent(), w.projectilePoint[j].get());
  // The next attack comes one second after the first, at the very end of these frames. The flight
  // takes half a second, so all three projectiles are still in the air when counted.
  Frames(60);
  EXPECT_EQ(Flying().size(), 3u);
  EXPECT_TRUE(w.currentProjectile.empty());
  Frames(60);
  EXPECT_EQ(w.currentProjectile.size(), 3u);  // the third attack only loads again
}

TEST_F(ProjectileTest, AMultiLoadGivesBackWhatItHoldsAndSoDoesItsDestruction) {
  MultiProjectileWeapon& w = Multi(3);
  Frames(1);
  w.LoadProjectile();
  w.LoadProjectile();  // the first three go back, and the pool hands them out again
  ASSERT_EQ(world().FindAll<ProjectileController>(false).size(), 3u);
  ASSERT_EQ(w.currentProjectile.size(), 3u);
  std::vector<Ref<Entity>> held;
  for (size_t j = 0; j < 3; ++j) {
    EXPECT_TRUE(w.currentProjectile[j]->activeSelf());
    EXPECT_EQ(w.currentProjectile[j]->parent(), w.projectilePoint[j].get());
    held.push_back(w.currentProjectile[j]);
  }
  world().Destroy(w.entity());
  Frames(1);
  for (const Ref<Entity>& p : held) {
    ASSERT_TRUE(p);  // outlives the unit, back in the pool
    EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(p->parent(), nullptr);
  }
  for (const Ref<Entity>& p : held) EXPECT_EQ(&Spawn(*rock_), p.get());
}

TEST_F(ProjectileTest, AMultiWeaponThrowsAtTheNearestEnemiesInTurn) {
  Entity& near = At(Vec3(0, 0, 4));
  Entity& second = At(Vec3(0, 0, 6));
  MultiProjectileWeapon& w = Multi(3);
  Frames(1);
  std::vector<Entity*> held;
  // The entities are noted now because the throw empties the weapon's list.
  for (auto& p : w.currentProjectile) held.push_back(p.get());
  Frames(60);
  EXPECT_EQ(Steer(*held[0]).target.get(), &near);
  EXPECT_EQ(Steer(*held[1]).target.get(), &second);
  // With three projectiles and two enemies the third has no enemy of its own and goes to the last
  // in the order of distance.
  EXPECT_EQ(Steer(*held[2]).target.get(), &second);
}

TEST_F(ProjectileTest, MuzzleEffectsOnlyWhereBothListsHaveAnEntry) {
  At(Vec3(0, 0, 6));
  MultiProjectileWeapon& w = Multi(3);
  Entity& flash = Effect("Flash", 0.1f);
  w.muzzleFx = {&flash, &flash};
  w.muzzlePoint = {w.projectilePoint[0]};
  // The throw falls in the last of these frames or just before, and a flash lives only 0.1
  // seconds, about 6 frames, so it must be counted right away. Three projectiles, two effects and
  // one point give one flash.
  Frames(61);
  EXPECT_EQ(world().FindAll<LifeTime>(false).size(), 1u);
}

TEST_F(ProjectileTest, TheShootAnimationsEventsLoadAndThrow) {
  auto& asset = Own<AnimatorControllerAsset>();
  asset.states = {{"Idle", 1.0f, true, 1.0f, {}}, {"Shoot", 0.5f, false, 1.0f, {}}};
  asset.parameters = {{"Idle", AnimParameterType::Trigger}};
  AnimTransition back;
  back.from = "Shoot";
  back.to = "Idle";
  back.exitTime = 1.0f;
  asset.transitions = {back};
  asset.events = {{"Shoot", 0.1f, "LoadProjectile"}, {"Shoot", 0.3f, "ThrowProjectile"}};
  Entity& e = At(Vec3(0, 0, 6));
  ProjectileWeapon& w = Single(true);
  w.idleAnimName = "Idle";
  w.shootAnimName = "Shoot";
  w.entity().AddComponent<Animator>().controller = &asset;
  w.anim = w.GetComponent<Animator>();
  Frames(2);
  EXPECT_TRUE(Flying().empty());
  Frames(10);
  EXPECT_TRUE(w.currentProjectile);  // loaded at 0.1 s
  Frames(15);
  ASSERT_EQ(Flying().size(), 1u);  // thrown at 0.3 s
  EXPECT_EQ(Steer(*Flying()[0]).target.get(), &e);
}

TEST_F(ProjectileTest, AProjectileLooksWhereItFliesButKeepsItsTurnGoingStraightUp) {
  Entity& p = Spawn(*rock_);
  Frames(1);
  auto& body = *p.GetComponent<Rigidbody>();
  body.SetVelocity(Vec3(3, 0, 0));
  Frames(1);
  EXPECT_NEAR(glm::dot(p.transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
  const Quat held = p.transform().rotation();
  // Straight up gives no horizontal heading to turn to, so the last rotation has to remain
  // exactly, which is why it is compared without a tolerance.
  body.SetVelocity(Vec3(0, 5, 0));
  Frames(1);
  EXPECT_EQ(p.transform().rotation(), held);
}

// A loaded projectile whose LifeTime ran out while held is back in the pool, and may have
// been handed on to another unit: each weapon operation treats it as absent, neither
// throwing it nor taking it from its new holder nor letting it go down with the unit.
enum class Op { Throw, Load, Destroy };

struct PooledCase {
  const char* name;
  bool multi;     // a multi weapon holding the short-lived projectile at point 0 and one more
  Op op;
  bool handedOn;  // another unit loaded it from the pool since
  friend void PrintTo(const PooledCase& c, std::ostream* os) { *os << c.name; }
};

class PooledWhileHeldTest : public ProjectileTest, public ::testing::WithParamInterface<PooledCase> {};

TEST_P(PooledWhileHeldTest, CountsAsAbsent) {
  const PooledCase& c = GetParam();
  rock_->AddComponent<LifeTime>().lifeTime = 0.5f;
  Entity& stone = Projectile("Stone");
  Entity& e = At(Vec3(0, 0, 20));  // out of range: nobody attacks by itself
  ProjectileWeapon* single = c.multi ? nullptr : &Single();
  MultiProjectileWeapon* multi = c.multi ? &Multi(2) : nullptr;
  if (multi) multi->projectileTemplate[1] = &stone;
  Weapon& w = multi ? static_cast<Weapon&>(*multi) : *single;
  ProjectileWeapon& other = Single();
  Frames(1);
  multi ? multi->LoadProjectile() : single->LoadProjectile();
  const Ref<Entity> held = multi ? multi->currentProjectile[0] : single->currentProjectile;
  const Ref<Entity> kept = multi ? multi->currentProjectile[1] : Ref<Entity>();  // still held
  Frames(60);
  ASSERT_FALSE(held->activeSelf());
  if (c.handedOn) {
    other.LoadProjectile();
    ASSERT_EQ(other.currentProjectile, held);
  }
  switch (c.op) {
    case Op::Throw:
      e.transform().SetPosition(Vec3(0, 0, 6));
      Physics::SyncTransforms();  // moved between frames
      w.GetClosestTarget();
      multi ? multi->ThrowProjectile() : single->ThrowProjectile();
      break;
    case Op::Load: multi ? multi->LoadProjectile() : single->LoadProjectile(); break;
    case Op::Destroy:
      world().Destroy(w.entity());
      Frames(1);
      break;
  }
  ASSERT_TRUE(held);
  EXPECT_FALSE(Steer(*held).thrown);
  if (c.handedOn) {
    EXPECT_TRUE(held->activeSelf());
    EXPECT_EQ(held->parent(), other.projectilePoint.get());
  } else {
    EXPECT_FALSE(held->activeSelf());
    EXPECT_EQ(held->parent(), nullptr);  // loose, so it does not go down with the unit
  }
  if (!multi) return;
  switch (c.op) {
    case Op::Throw:  // the one still held flies; no reload in its place
      ASSERT_EQ(Flying(), std::vector<Entity*>{kept.get()});
      EXPECT_EQ(Steer(*kept).target.get(), &e);
      EXPECT_TRUE(multi->currentProjectile.empty());
      break;
    case Op::Load:  // a fresh one at point 0, the kept one reloaded at point 1
      ASSERT_EQ(multi->currentProjectile.size(), 2u);
      EXPECT_NE(multi->currentProjectile[0], held);
      EXPECT_EQ(multi->currentProjectile[0]->parent(), multi->projectilePoint[0].get());
      EXPECT_EQ(multi->currentProjectile[1], kept);
      EXPECT_TRUE(kept->activeSelf());
      break;
    case Op::Destroy:
      ASSERT_TRUE(kept);
      EXPECT_FALSE(kept->activeSelf());
      EXPECT_EQ(kept->parent(), nullptr);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, PooledWhileHeldTest,
                         ::testing::Values(PooledCase{"MultiThrowHandedOn", true, Op::Throw, true},
                                           PooledCase{"MultiThrowStillPooled", true, Op::Throw, false},
                                           PooledCase{"MultiLoadHandedOn", true, Op::Load, true},
                                           PooledCase{"MultiDestroyHandedOn", true, Op::Destroy, true},
                                           PooledCase{"MultiDestroyStillPooled", true, Op::Destroy, false},
                                           PooledCase{"SingleDestroyHandedOn", false, Op::Destroy, true},
                                           PooledCase{"SingleDestroyStillPooled", false, Op::Destroy, false}),
                         [](const auto& i) { return i.param.name; });

}  // namespace
}  // namespace mf::test
