// A game engine with builders for the battle's templates made in code: enemies, effects,
// projectiles, the value asset and the pool manager.
#pragma once

#include <string>
#include <vector>

#include "game/battle/DoDamage.h"
#include "game/battle/EnemyController.h"
#include "game/battle/EnemyMovement.h"
#include "game/battle/HealthController.h"
#include "game/battle/LifeTime.h"
#include "game/battle/LookTowardsMoveDir.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/battle/ProjectileController.h"
#include "game/core/BaseUpgradeValuesObj.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/game/GameFixture.h"

namespace mf::test {

class BattleTest : public GameTest {
 protected:
  void SetUp() override {
    ObjectPoolManager::objectPools.clear();  // process-wide: earlier tests' pools are gone
    GameTest::SetUp();
  }

  Entity& Template(const std::string& name) { return world().CreateTemplateEntity(name); }

  /// Income values [1, 3], every rate list [0, 0.1, 0.2], gem values [0, 0.53].
  BaseUpgradeValuesObj& Values() {
    if (values_) return *values_;
    auto& v = Own<BaseUpgradeValuesObj>();
    v.incomeValues = {1, 3};
    v.baseUnitValues = {"Lv 1"};
    v.clockPowerValues = {1.0f};
    v.gemEnemyRateValues = {0.0f, 0.1f, 0.2f};
    v.enemyRateUpValues = {0.0f, 0.1f, 0.2f};
    v.eliteEnemyGemValues = {0.0f, 0.53f};
    values_ = &v;
    return v;
  }

  /// An enemy template: capsule collider, health, movement and death handling.
  Entity& Enemy(const std::string& name = "Enemy", float maxHealth = 3, int goldToGive = 5) {
    Entity& e = Template(name);
    auto& body = e.AddComponent<CapsuleCollider>();
    body.radius = 0.4f;
    body.height = 1.0f;
    body.center = Vec3(0, 0.5f, 0);
    e.AddComponent<HealthController>().maxHealth = maxHealth;
    e.AddComponent<EnemyMovement>();
    auto& c = e.AddComponent<EnemyController>();
    c.baseUpgradeValues = &Values();
    c.goldToGive = goldToGive;
    return e;
  }

  /// An effect template that goes back to the pool after `lifeTime` scaled seconds.
  Entity& Effect(const std::string& name, float lifeTime = 1.0f) {
    Entity& e = Template(name);
    e.AddComponent<LifeTime>().lifeTime = lifeTime;
    return e;
  }

  /// A homing projectile template: trigger sphere on a body without gravity.
  Entity& Projectile(const std::string& name = "Rock", float damage = 1) {
    Entity& e = Template(name);
    auto& s = e.AddComponent<SphereCollider>();
    s.radius = 0.15f;
    s.isTrigger = true;
    e.AddComponent<Rigidbody>().useGravity = false;
    e.AddComponent<ProjectileController>();
    e.AddComponent<DoDamage>().damage = damage;
    e.AddComponent<LookTowardsMoveDir>();
    return e;
  }

  ObjectPoolManager& PoolManager() { return world().CreateEntity("Pool").AddComponent<ObjectPoolManager>(); }

  Entity& Spawn(const Entity& t, Vec3 at = Vec3(0.0f)) {
    return ObjectPoolManager::SpawnObject(t, at, t.transform().rotation());
  }

  size_t Warnings(const std::string& fragment) const {
    size_t n = 0;
    for (const LogLine& l : engine_->log().Lines())
      if (l.level == LogLevel::Warning && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  BaseUpgradeValuesObj* values_ = nullptr;
};

}  // namespace mf::test
