/*
 * Passes enable changes and routine control from a component to its world; routines_ holds the
 * handles that the stop calls act on.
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

// The test covers the entity's hierarchy but not enabled_, so a disabled component on an active
// entity gets past it.
RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
  if (!entity_->activeInHierarchy()) {
    world().log().Warning("Routine '" + std::string(name) + "' couldn't be started because the entity '" +
                          entity_->name() + "' is inactive");
    return {};
  }
  return world().routines().Start(*this, name, std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
  auto& s = world().routines();
  // Matches are gathered before the first Stop, so this loop doesn't depend on what Stop does to
  // routines_.
  std::vector<RoutineHandle> match;
  for (RoutineHandle h : routines_)
    if (const std::string* n = s.NameOf(h); n && *n == name) match.push_back(h);
  for (RoutineHandle h : match) s.Stop(h);
}

void Component::StopRoutine(RoutineHandle handle) {
  // A handle missing from this component's own list is ignored without a warning.
  if (std::find_if(routines_.begin(), routines_.end(), [&](RoutineHandle h) {
        return h.index == handle.index && h.generation == handle.generation;
      }) != routines_.end())
    world().routines().Stop(handle);
}

void Component::StopAllRoutines() {
  auto copy = routines_;
  for (RoutineHandle h : copy) world().routines().Stop(h);
}

}  // namespace mf
