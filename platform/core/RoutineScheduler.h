// Owns the suspended routines and resumes them at their points of the frame. Timed waits
// sit in two min-heaps (scaled and real time), so a frame in which none is due costs the
// same however many routines wait.
#pragma once

#include <cstdint>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace mf {

class Component;
class Log;
struct Time;

class RoutineScheduler {
 public:
  RoutineScheduler(Log& log, const Time& time);
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, std::string_view name, Routine routine);
  /// A routine without a coroutine frame, for the common "wait, then act" case: `fire(owner)`
  /// runs once `seconds` of scaled time have passed, just where and in the order that a
  /// routine starting now with WaitForSeconds(seconds) would resume. Named, listed with the
  /// owner's routines and stopped like one.
  RoutineHandle StartTimer(Component& owner, std::string_view name, double seconds, void (*fire)(Component&));
  void Stop(RoutineHandle h);
  /// Step 6 of the frame: next-frame waits, then scaled and real timers that are due.
  void ResumeFrameWaits();
  /// Step 10 of the frame.
  void ResumeEndOfFrameWaits();
  [[nodiscard]] bool IsRunning(RoutineHandle h) const;
  /// Running, but asked to stop from inside itself: it ends at its next wait.
  [[nodiscard]] bool StopRequested(RoutineHandle h) const;
  [[nodiscard]] const std::string* NameOf(RoutineHandle h) const;
  [[nodiscard]] size_t RunningCount() const { return running_; }

  // Called by the coroutine machinery.
  void Suspend(RoutineHandle self, const WaitRequest& w);
  void Finished(RoutineHandle self);
  void Failed(RoutineHandle self, const char* what);

  static RoutineScheduler* ForHandle(RoutineHandle h);

 private:
  static constexpr size_t kNameRoom = 40;
  static constexpr size_t kRecordRoom = 1024;
  static constexpr size_t kReadyRecords = kRecordRoom;
  struct Record {
    Routine::Handle coro;
    void (*fire)(Component&) = nullptr;  // a timer's action instead of a coroutine
    Component* owner = nullptr;
    std::string name;
    uint32_t generation = 1;
    bool alive = false;
    uint64_t waitSeq = 0;
    bool executing = false;      // inside resume(): its frame must not be destroyed now
    bool stopRequested = false;
    std::vector<RoutineHandle> waiters;
  };
  struct Timer {
    int64_t due;  // ticks of the clock it waits on
    uint64_t seq;
    RoutineHandle h;
    bool operator>(const Timer& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct Pending {
    RoutineHandle h;
    uint64_t seq;
    int64_t frame;  // the frame in which the wait began
  };
  using Heap = std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>>;

  void NewRecord();
  RoutineHandle TakeRecord(Component& owner, std::string_view name);
  Record* Get(RoutineHandle h);
  const Record* Get(RoutineHandle h) const;
  void Resume(RoutineHandle h, uint64_t seq);
  void Run(RoutineHandle h);
  void Release(RoutineHandle h);
  // Ends a routine: its frame is destroyed and the routines waiting on it go on.
  void End(RoutineHandle h, bool resumeWaitersNow);
  void DrainHeap(Heap& heap, int64_t now, uint64_t limit);

  Log& log_;
  const Time& time_;
  std::vector<Record> records_{Record{}};
  std::vector<uint32_t> free_;
  std::vector<Pending> nextFrame_, endOfFrame_;
  std::vector<Pending> resuming_;     // the waits being resumed now
  std::vector<Timer> timersLater_;    // due timers begun during this step
  std::vector<RoutineHandle> ending_;  // waiters of the routines ending now, innermost last
  Heap scaled_, real_;
  uint64_t seq_ = 0;
  size_t running_ = 0;
};

}  // namespace mf
