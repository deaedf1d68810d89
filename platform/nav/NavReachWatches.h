// Movers waiting to come within reach of a point. The navigation service checks them all in
// one pass after every navigation step (step 5 of the frame, once the movers' new positions
// are written) and tells only those that arrived, instead of every walker polling its own
// point each frame. A watch added in a frame is first checked in the next one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"

namespace mf {

class Transform;

class NavReachListener {
 public:
  /// The mover stands within reach of the watched point (straight line, inclusive), or the
  /// point is gone. The listener moves the watch on, removes it, or leaves it.
  virtual void OnReached() = 0;
  /// The watches went (the navigation service is shutting down); the id is void.
  virtual void OnWatchDropped() = 0;

 protected:
  ~NavReachListener() = default;
};

class NavReachWatches {
 public:
  using Id = uint32_t;  // 0 names no watch
  static constexpr Id kNone = 0;

  NavReachWatches() = default;
  ~NavReachWatches();
  NavReachWatches(const NavReachWatches&) = delete;
  NavReachWatches& operator=(const NavReachWatches&) = delete;

  /// Watches `mover` for coming within `*reach` (read at every check) of `point`, from the
  /// frame after `frame` on. `mover`, `reach` and `listener` must stay valid until Remove.
  Id Add(const Transform& mover, const Entity* point, const float& reach, int64_t frame, NavReachListener& listener);
  /// Watches another point, from the next check on.
  void SetPoint(Id id, const Entity* point);
  void Remove(Id id);
  /// Room for `n` watches without allocating.
  void Reserve(size_t n);
  /// Tells every listener (added before `frame`) whose mover is within reach of its point.
  void Check(int64_t frame);
  /// Tells every listener that its watch is gone, and forgets them all.
  void DropAll();

  [[nodiscard]] size_t Count() const { return live_; }

 private:
  struct Watch {
    const Transform* mover = nullptr;  // null while the slot is free
    Ref<const Entity> point;
    const float* reach = nullptr;
    int64_t from = 0;
    NavReachListener* listener = nullptr;
  };

  std::vector<Watch> watches_;
  std::vector<Id> free_;
  size_t live_ = 0;
};

}  // namespace mf
