// Base of every game component. A component runs only while it is enabled and its entity
// is active in the hierarchy. Override only the callbacks you need; the world calls a
// per-frame step only on types that override it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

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

  [[nodiscard]] bool awoken() const { return awoken_; }
  [[nodiscard]] bool started() const { return started_; }
  [[nodiscard]] uint64_t creationOrder() const { return order_; }

 private:
  friend class World;
  friend class Entity;
  friend class RoutineScheduler;
  void UpdateRunnable() { runnable_ = started_ && enabled_ && entity_->activeInHierarchy(); }

  Entity* entity_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;   // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool runnable_ = false;  // gets per-frame steps
  uint64_t order_ = 0;
  std::vector<RoutineHandle> routines_;
};

}  // namespace mf

// The template members of Entity need Component complete.
#include "platform/core/Entity.inl"
