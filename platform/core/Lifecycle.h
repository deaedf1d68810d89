// The world's keeper of activation state: which components run, and the callbacks that
// say so. Every change that may start or stop a component comes here (an entity activated
// or moved, a component enabled or added, a build or a copy woken, a hierarchy or a
// component destroyed). Entity flags are brought up to date first, without a callback; then
// each component concerned is brought in line, parent first, one callback at a time and
// looked at again after each of its own. Whatever the callbacks change, every component
// ends running exactly when it is enabled and active in the hierarchy, and the callbacks it
// got match that: Awake once, then OnEnable and OnDisable alternating.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

namespace mf {

class Component;
class Entity;
class Log;
class World;

class Lifecycle {
 public:
  Lifecycle(World& world, Log& log) : world_(world), log_(log) {}

  /// `e`'s own active flag or its parent changed.
  void HierarchyChanged(Entity& e);
  /// `c` was enabled, disabled or added.
  void ComponentChanged(Component& c);
  /// Wakes what a build or a copy made under `root` (entities and components asleep).
  void Wake(Entity& root);

  /// The frame begins: the Starts due in step 2 are those of components enabled before now.
  void BeginFrame();
  /// Step 2: Start of every component due, in the order they were enabled.
  void RunStarts();

  /// The callbacks of destroying the hierarchy under `root`: OnTeardown of every component
  /// (trigger ends, heard while everything still runs), OnDisable parent first as the
  /// hierarchy goes inactive, OnDestroy parent first. An entity moved out before its own
  /// OnDestroy is spared: it lives on under its new parent and hears OnSpared.
  void TearDown(Entity& root);
  /// The callbacks of destroying one component: OnTeardown, OnDisable, OnDestroy.
  void TearDown(Component& c);

  /// Appends `root` and everything below it, depth first, parents before children.
  static void CollectSubtree(Entity& root, std::vector<Entity*>& out);

  /// Inside a change (callbacks are being called for it).
  [[nodiscard]] bool busy() const { return !changed_.empty() || tearingDown_; }

 private:
  static constexpr int kMaxRounds = 64;  // callbacks one component may cause on itself in a row
  static constexpr int kMaxDestroyPasses = 16;

  [[nodiscard]] static bool ShouldBeActive(const Entity& e);
  void UpdateFlags(Entity& e);
  void SettleFrom(size_t from);
  void Settle(Component& c);
  bool DestroyPass(Entity& e);

  World& world_;
  Log& log_;
  // The entities whose components are being brought in line, depth first; a change made
  // by a callback pushes its own run above and pops it when done.
  std::vector<Entity*> changed_;
  std::vector<ObjectId> startQueue_;  // enabled, waiting for a frame to begin
  std::vector<ObjectId> startsDue_;   // this frame's step 2
  std::vector<Entity*> teardown_;     // the hierarchy as its destruction began
  bool tearingDown_ = false;
};

}  // namespace mf
