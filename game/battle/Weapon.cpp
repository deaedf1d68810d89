/*
 * Finds enemies in range, picks a target, turns towards it and attacks at a fixed interval. Update
 * waits for attackStamp, refreshes the target if needed and calls OnAttack, which derived weapons
 * extend to fire. LateUpdate then turns the entity towards the target. SearchEnemies fills the
 * found_ list that both target searches read, while targets keeps the sorted result for GetTarget.
 * StopWeapon halts both updates until StartWeapon is called.
 */
#include "game/battle/Weapon.h"

#include <algorithm>

#include "game/battle/EnemyController.h"
#include "game/battle/HealthController.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace mf {

void Weapon::Awake() { anim = GetComponent<Animator>(); }

void Weapon::Start() {
  // Virtual, so a derived weapon's override runs here, before attackSoundFx is set.
  StartWeapon();
  attackSoundFx = GetComponent<AudioSource>();
}

void Weapon::StartWeapon() {
  disabled = false;
  if (anim) anim->SetSpeed(attackSpeed);
}

void Weapon::StopWeapon() {
  disabled = true;
  if (anim) anim->SetSpeed(0);
}

void Weapon::OnAttack() {
  // At time 12 with an interval of 0.5, Update lets the next attack through from 12.5 on.
  attackStamp = float(world().time().time) + attackInterval;
  if (Entity* t = target.get(); t && t->activeInHierarchy() && attackSoundFx) attackSoundFx->Play();
}

void Weapon::SearchEnemies() {
  const Vec3 at = transform().position();
  // Only enemies get the exact shape test: the ground, walls and units in range are dropped
  // first. Each collider remembers its enemy: a search meets dozens, again and again.
  const auto isEnemy = [](const Collider& c, const void* type) {
    return c.EntityHas(*static_cast<const TypeInfo*>(type));
  };
  Physics::OverlapSphere(at, range, overlap_, kAllLayers, ColliderFilter{isEnemy, &TypeOf<EnemyController>()});
  found_.clear();
  // Distances run to the entity's position, not to the collider's surface.
  for (Collider* c : overlap_) found_.emplace_back(glm::distance(at, c->entity().transform().position()), c);
  std::sort(found_.begin(), found_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void Weapon::SortTargetList() {
  targets.clear();
  SearchEnemies();
  for (const auto& [d, c] : found_) targets.emplace_back(c);
}

void Weapon::GetClosestTarget() {
  SearchEnemies();
  // An empty search leaves the previous target in place.
  if (!found_.empty()) target = &found_.front().second->entity();
}

bool Weapon::TargetOutOfRange() const {
  const Entity* t = target.get();
  return !t || range < glm::distance(transform().position(), t->transform().position());
}

Entity* Weapon::GetTarget(int index) const {
  if (targets.empty()) return target.get();
  // A negative index means the nearest and one past the end the farthest: with two targets, index
  // 4 becomes 1.
  const size_t i = index < 0 ? 0 : std::min(size_t(index), targets.size() - 1);
  const Collider* c = targets[i].get();
  return c ? &c->entity() : nullptr;
}

bool Weapon::TargetInvalid() const {
  const Entity* t = target.get();
  if (!t || !t->activeInHierarchy()) return true;
  // An enemy at zero health may still be active, so activity alone does not rule it out.
  if (const auto* health = static_cast<const HealthController*>(t->GetComponentOfType(TypeOf<HealthController>()));
      health && health->currentHealth <= 0)
    return true;
  return TargetOutOfRange();
}

void Weapon::Update() {
  if (disabled) return;
  if (attackStamp > float(world().time().time)) return;
  // Reached only when an attack is due, so even with findNewTargetEveryFrame a firing weapon
  // searches once per interval. While no target is found the stamp stays put and the search
  // repeats every frame.
  if (findNewTargetEveryFrame || TargetInvalid()) {
    SortTargetList();
    // The closest-target search would find exactly this again: nothing moved in between.
    if (!found_.empty()) target = &found_.front().second->entity();
  }
  if (Entity* t = target.get(); t && !t->activeInHierarchy()) target.Reset();
  if (target) OnAttack();
}

void Weapon::LateUpdate() {
  if (disabled) return;
  const Entity* t = target.get();
  if (!t) return;
  Transform& self = transform();
  Vec3 d = t->transform().position() - self.position();
  d.y = 0;
  if (glm::dot(d, d) < 1e-12f) return;  // straight above or below: no way to face, keep the turn
  const Quat look = LookRotation(d);
  // At 0.02 s and a smoothing of 10 each frame covers a fifth of the remaining turn; the cap at 1
  // stops a long frame from overshooting.
  const float f = std::min(world().time().deltaTime * rotationSmoothing, 1.0f);
  self.SetRotation(glm::slerp(self.rotation(), look, f));
}

}  // namespace mf

using mf::Weapon;
MF_TYPE(Weapon, mf::Component) {
  t.Field("range", &Weapon::range).Required();
  t.Field("attackInterval", &Weapon::attackInterval).Required();
  t.Field("attackSpeed", &Weapon::attackSpeed);
  t.Field("rotationSmoothing", &Weapon::rotationSmoothing);
  t.Field("findNewTargetEveryFrame", &Weapon::findNewTargetEveryFrame);
  t.Check("range", "a radius, 0 or more", [](const Weapon& w) { return w.range >= 0; });
  // At 0 or below the weapon never fires.
  t.Check("attackInterval", "seconds above 0, at most 3600",
          [](const Weapon& w) { return mf::DataLimits::Interval(w.attackInterval); });
  t.Property("target", [](const Weapon& w) { return w.target; });
  t.Property("targets", [](const Weapon& w) { return w.targets; });
  t.Property("attackStamp", [](const Weapon& w) { return w.attackStamp; });
  t.Property("disabled", [](const Weapon& w) { return w.disabled; });
  t.Property("attackSoundFx", [](const Weapon& w) { return w.attackSoundFx; });
  t.Property("anim", [](const Weapon& w) { return w.anim; });
  // A pointer to a virtual method still dispatches, so calling this on a derived weapon runs its
  // override.
  t.Method("StartWeapon", &Weapon::StartWeapon);
  t.Method("StopWeapon", &Weapon::StopWeapon);
  t.Method("GetClosestTarget", &Weapon::GetClosestTarget);
}
