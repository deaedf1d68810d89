/*
 * Keeps watches in reusable slots: an id is the slot index plus one, and freed ids are handed out
 * again before the table grows. A pass over the slots calls the listeners, which may change the
 * table meanwhile.
 */
#include "platform/nav/NavReachWatches.h"

#include "platform/core/Transform.h"

namespace mf {

NavReachWatches::~NavReachWatches() { DropAll(); }

NavReachWatches::Id NavReachWatches::Add(const Transform& mover, const Entity* point, const float& reach, int64_t frame,
                                         NavReachListener& listener) {
  Id id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    watches_.emplace_back();
    id = Id(watches_.size());
  }
  watches_[id - 1] = Watch{&mover, point, &reach, frame, &listener};
  ++live_;
  return id;
}

void NavReachWatches::SetPoint(Id id, const Entity* point) {
  if (id != kNone && id <= watches_.size()) watches_[id - 1].point = point;
}

void NavReachWatches::Remove(Id id) {
  // A null mover marks a free slot, so removing an id twice before its reuse cannot list it as
  // free twice.
  if (id == kNone || id > watches_.size() || !watches_[id - 1].mover) return;
  watches_[id - 1] = Watch{};
  free_.push_back(id);
  --live_;
}

void NavReachWatches::Reserve(size_t n) {
  watches_.reserve(n);
  free_.reserve(n);
}

// By index: a listener may add, move or remove watches while it is told.
void NavReachWatches::Check(int64_t frame) {
  for (size_t i = 0; i < watches_.size(); ++i) {
    const Watch& w = watches_[i];
    if (!w.mover || w.from >= frame) continue;
    const Entity* p = w.point.get();
    // The listener call comes last: an Add inside it can reallocate the table and leave `w`
    // dangling.
    if (!p || glm::distance(w.mover->position(), p->transform().position()) <= *w.reach) w.listener->OnReached();
  }
}

void NavReachWatches::DropAll() {
  std::vector<Watch> all;
  // Emptied before anyone is told, so a Remove from inside OnWatchDropped finds no slot and does
  // nothing.
  all.swap(watches_);
  free_.clear();
  live_ = 0;
  for (const Watch& w : all)
    if (w.mover) w.listener->OnWatchDropped();
}

}  // namespace mf
