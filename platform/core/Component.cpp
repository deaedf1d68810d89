/*
 * Switches a component on and off and starts and stops its routines. The world and its routine
 * scheduler do the actual work: a changed enabled flag is reported to the world, and routines
 * start and stop in the scheduler with this component as their owner. The component's own list of
 * handles decides which routines it may stop. As a stop can edit that list, the loops here walk a
 * copy when they stop several.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().ComponentChanged(*this);
}

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
  // Only the entity's state counts, so a disabled component on an active entity can still start
  // routines.
  if (!entity_->activeInHierarchy()) {
    world().log().Warning("Routine '" + std::string(name) + "' couldn't be started because the entity '" +
                          entity_->name() + "' is inactive");
    return {};
  }
  return world().routines().Start(*this, name, std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
  auto& s = world().routines();
  std::vector<RoutineHandle> match;
  for (RoutineHandle h : routines_)
    if (const std::string* n = s.NameOf(h); n && *n == name) match.push_back(h);
  for (RoutineHandle h : match) s.Stop(h);
}

void Component::StopRoutine(RoutineHandle handle) {
  // Index and generation must both match a listed handle; a handle that isn't on this component's
  // list is ignored.
  if (std::find_if(routines_.begin(), routines_.end(), [&](RoutineHandle h) {
        return h.index == handle.index && h.generation == handle.generation;
      }) != routines_.end())
    world().routines().Stop(handle);
}

bool Component::HasRoutinesToStop() const {
  const auto& s = world().routines();
  return std::any_of(routines_.begin(), routines_.end(), [&](RoutineHandle h) { return !s.StopRequested(h); });
}

void Component::StopAllRoutines() {
  // Stopping edits the list, so a copy is walked; on the stack for the usual few (pooled
  // entities stop their routines at every return, and this must not allocate).
  constexpr size_t kOnStack = 8;
  if (routines_.size() <= kOnStack) {
    RoutineHandle copy[kOnStack];
    const size_t n = routines_.size();
    std::copy(routines_.begin(), routines_.end(), copy);
    for (size_t i = 0; i < n; ++i) world().routines().Stop(copy[i]);
    return;
  }
  auto copy = routines_;
  for (RoutineHandle h : copy) world().routines().Stop(h);
}

}  // namespace mf
