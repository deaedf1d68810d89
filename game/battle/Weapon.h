// The targeting and attack timing of a unit's weapon: searches the sphere of its range for
// enemies, keeps the nearest as its target, turns the unit toward it, and attacks at its
// interval while a target exists. What an attack does belongs to the derived weapons.
#pragma once

#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/scene/AudioSource.h"

namespace mf {

class Weapon : public Component {
 public:
  float range = 5.0f;                 // search radius, world units
  Ref<Entity> target;                 // the enemy being attacked; absent when none
  std::vector<Ref<Collider>> targets;  // enemies in range at the last list search, nearest first
  float attackInterval = 1.0f;        // seconds of scaled time between attacks
  float attackSpeed = 1.0f;           // animation playback speed while running
  float rotationSmoothing = 50.0f;    // how fast the unit turns to its target
  Ref<AudioSource> attackSoundFx;     // its own, found on its first frame; may be absent
  float attackStamp = 0.0f;           // game time from which the next attack may happen
  Ref<Animator> anim;                 // its own, found when created
  bool disabled = false;              // neither attacks nor turns
  bool findNewTargetEveryFrame = false;  // search before every attack even with a valid target

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  virtual void StartWeapon();
  virtual void StopWeapon();
  virtual void OnAttack();

  /// Nearest enemy in range becomes `target`; nobody in range leaves it as it was.
  void GetClosestTarget();
  /// True without a target, or when it stands farther than `range`.
  [[nodiscard]] bool TargetOutOfRange() const;

 protected:
  /// Entity of targets[index], or of the last entry when there are fewer; the current
  /// target when the last search found nobody.
  [[nodiscard]] Entity* GetTarget(int index) const;

 private:
  void SortTargetList();
  void SearchEnemies();  // fills found_, nearest first
  [[nodiscard]] bool TargetInvalid() const;

  std::vector<Collider*> overlap_;                   // scratch of the sphere query
  std::vector<std::pair<float, Collider*>> found_;  // distance, enemy collider
};

}  // namespace mf
