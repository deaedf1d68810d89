// Base of every game component. A component runs only while it is enabled and its entity
// is active in the hierarchy. Override only the callbacks you need; the world calls a
// per-frame step only on types that override it.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/TypeOf.h"

namespace mf {

class Collider;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // Lifecycle, in the order of the engine contract.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  [[nodiscard]] Entity& entity() const { return *entity_; }
  [[nodiscard]] Transform& transform() const { return entity_->transform(); }
  [[nodiscard]] World& world() const { return entity_->world(); }
  [[nodiscard]] bool enabled() const { return enabled_; }
  /// Runs OnEnable/OnDisable when the running state changes; routines keep running.
  void SetEnabled(bool enabled);
  /// Enabled and on an entity active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const { return enabled_ && entity_->activeInHierarchy(); }

  template <class T>
  [[nodiscard]] T* GetComponent() const { return entity_->GetComponent<T>(); }

  /// Starts a routine by name and runs it up to its first wait. Refused with a warning on an
  /// inactive entity (the returned handle then tests false).
  RoutineHandle StartRoutine(std::string_view name, Routine routine);
  /// Stops this component's routines of that name, or all of them.
  void StopRoutine(std::string_view name);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  [[nodiscard]] size_t RunningRoutineCount() const { return routines_.size(); }
  /// Room for `n` routines at once, for components of pooled copies that would otherwise
  /// grow their list the first time they run one, in the middle of a battle.
  void ReserveRoutines(size_t n) { routines_.reserve(n); }
  /// Some routine of this component runs and has not been asked to stop (one that stops
  /// itself stays listed until it suspends).
  [[nodiscard]] bool HasRoutinesToStop() const;

  [[nodiscard]] bool awoken() const { return awoken_; }
  [[nodiscard]] bool started() const { return started_; }
  /// OnEnable ran and OnDisable has not since.
  [[nodiscard]] bool running() const { return running_; }
  /// Had its Start and runs: gets per-frame, physics and trigger steps.
  [[nodiscard]] bool stepping() const { return stepping_; }
  [[nodiscard]] uint64_t creationOrder() const { return order_; }

 protected:
  // For engine components tied to a service (colliders). OnTeardown: the hierarchy this
  // component is in is about to be destroyed; it comes before any of its OnDisable, while
  // everything still runs. OnSpared: it was moved out of that hierarchy before its end and
  // lives on.
  virtual void OnTeardown() {}
  virtual void OnSpared() {}

 private:
  friend class World;
  friend class Lifecycle;
  friend class Entity;
  friend class RoutineScheduler;

  Entity* entity_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;    // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool stepping_ = false;   // started_ && running_
  bool asleep_ = false;     // added during a build: no callbacks until it ends
  bool destroyPending_ = false;  // marked for destruction on its own at step 8
  bool dying_ = false;      // being destroyed on its own: never runs again
  bool settling_ = false;   // inside one of its own Awake/OnEnable/OnDisable
  uint64_t order_ = 0;
  uint32_t phaseSlot_[3] = {0, 0, 0};  // where it sits in the world's Update/LateUpdate/FixedUpdate lists
  std::vector<RoutineHandle, ObjectStorageAllocator<RoutineHandle>> routines_;  // a new copy takes no heap block for it
};

// --- Entity's component templates: they need Component complete ----------------------------

namespace detail {
// `c` as a T, or null. Registered types are told apart by their type records; classes the
// registry does not know (test components, interfaces) fall back to the language's cast.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);  // an interface a component also implements
  } else {
    const TypeInfo& want = TypeOf<T>();
    const TypeInfo& have = c->type();
    if (&have == &want) return static_cast<T*>(c);
    if (have.registered && want.registered) return have.IsA(want) ? static_cast<T*>(c) : nullptr;
    return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

template <class T, class... Args>
T& Entity::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  c->SetType(&TypeOf<T>());
  T& ref = *c;
  AddComponent(std::unique_ptr<Component>(std::move(c)));
  return ref;
}

template <class T>
T* Entity::GetComponent() const {
  for (const auto& c : components_)
    if (T* t = detail::ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Entity* ch : children_)
    if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* Entity::GetComponentInParent() const {
  for (const Entity* e = this; e; e = e->parent_)
    if (T* t = e->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectComponentsInChildren(includeInactive, out);
  return out;
}

template <class T>
void Entity::CollectComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
  for (const auto& c : components_)
    if (T* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
  for (Entity* ch : children_) ch->CollectComponentsInChildren(includeInactive, out);
}

}  // namespace mf
