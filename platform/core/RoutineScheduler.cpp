#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace mf {
namespace {
RoutineScheduler* g_active = nullptr;  // one engine runs at a time
}

RoutineScheduler* RoutineScheduler::ForHandle(RoutineHandle) { return g_active; }

bool RoutineHandle::IsRunning() const {
  RoutineScheduler* s = RoutineScheduler::ForHandle(*this);
  return s && s->IsRunning(*this);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  RoutineScheduler* s = h.promise().scheduler;
  RoutineHandle self = h.promise().self;
  if (s) s->Finished(self);  // destroys the frame; nothing here may touch it afterwards
}

void Routine::promise_type::unhandled_exception() {
  const char* what = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    if (scheduler) scheduler->Failed(self, e.what());
    return;
  } catch (...) {
  }
  if (scheduler) scheduler->Failed(self, what);
}

namespace detail {
void SuspendRoutine(const Routine::promise_type& p, const WaitRequest& w) {
  if (p.scheduler) p.scheduler->Suspend(p.self, w);
}
}  // namespace detail

RoutineScheduler::RoutineScheduler(Log& log, const Time& time) : log_(log), time_(time) {
  g_active = this;
  // Room for a busy battle's routines, so a new high of routines at once does not grow the
  // tables mid-frame.
  records_.reserve(kRecordRoom);
  free_.reserve(kRecordRoom);
  // Slots made ready up front, handed out lowest first: a new high of routines at once
  // takes one of them instead of allocating its name and waiter list mid-frame.
  for (size_t i = 0; i < kReadyRecords; ++i) NewRecord();
  for (size_t i = kReadyRecords; i >= 1; --i) free_.push_back(uint32_t(i));
  for (auto* list : {&nextFrame_, &endOfFrame_, &resuming_}) list->reserve(kRecordRoom);
  timersLater_.reserve(kRecordRoom);
  ending_.reserve(kRecordRoom);
  for (Heap* heap : {&scaled_, &real_}) {
    std::vector<Timer> room;
    room.reserve(kRecordRoom);
    *heap = Heap(std::greater<Timer>(), std::move(room));
  }
}

// Slots are reused by routines of any name: room for a long one and for a waiter or two, so
// a reused slot never allocates.
void RoutineScheduler::NewRecord() {
  Record& r = records_.emplace_back();
  r.name.reserve(kNameRoom);
  r.waiters.reserve(2);
}

RoutineScheduler::~RoutineScheduler() {
  for (size_t i = 1; i < records_.size(); ++i)
    if (records_[i].alive && records_[i].coro) records_[i].coro.destroy();
  if (g_active == this) g_active = nullptr;
}

RoutineScheduler::Record* RoutineScheduler::Get(RoutineHandle h) {
  if (h.index == 0 || h.index >= records_.size()) return nullptr;
  Record& r = records_[h.index];
  return (r.alive && r.generation == h.generation) ? &r : nullptr;
}

const RoutineScheduler::Record* RoutineScheduler::Get(RoutineHandle h) const {
  return const_cast<RoutineScheduler*>(this)->Get(h);
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const { return Get(h) != nullptr; }

bool RoutineScheduler::StopRequested(RoutineHandle h) const {
  const Record* r = Get(h);
  return r && r->stopRequested;
}

const std::string* RoutineScheduler::NameOf(RoutineHandle h) const {
  const Record* r = Get(h);
  return r ? &r->name : nullptr;
}

RoutineHandle RoutineScheduler::TakeRecord(Component& owner, std::string_view name) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = uint32_t(records_.size());
    NewRecord();
  }
  Record& r = records_[index];
  r.coro = nullptr;
  r.fire = nullptr;
  r.owner = &owner;
  r.name.assign(name);  // keeps the slot's storage
  r.alive = true;
  r.waitSeq = 0;
  r.executing = false;
  r.stopRequested = false;
  r.waiters.clear();
  if (owner.routines_.capacity() == 0) owner.routines_.reserve(4);  // one step, not 1, 2, 4
  const RoutineHandle h{index, r.generation};
  owner.routines_.push_back(h);
  ++running_;
  return h;
}

RoutineHandle RoutineScheduler::Start(Component& owner, std::string_view name, Routine routine) {
  Routine::Handle coro = routine.Release();
  if (!coro) return {};
  const RoutineHandle h = TakeRecord(owner, name);
  records_[h.index].coro = coro;
  coro.promise().scheduler = this;
  coro.promise().self = h;
  Run(h);  // up to its first wait (or to its end)
  return h;
}

RoutineHandle RoutineScheduler::StartTimer(Component& owner, std::string_view name, double seconds,
                                           void (*fire)(Component&)) {
  if (!fire) return {};
  const RoutineHandle h = TakeRecord(owner, name);
  records_[h.index].fire = fire;
  Suspend(h, {WaitKind::ScaledSeconds, seconds, {}});
  return h;
}

void RoutineScheduler::Suspend(RoutineHandle self, const WaitRequest& w) {
  Record* r = Get(self);
  if (!r || r->stopRequested) return;
  const uint64_t seq = ++seq_;
  r->waitSeq = seq;
  switch (w.kind) {
    // Whole ticks, so a wait ends at the first frame whose clock reaches start + seconds.
    case WaitKind::ScaledSeconds: scaled_.push({time_.scaledTicks + Time::DurationTicks(w.seconds), seq, self}); break;
    case WaitKind::RealSeconds: real_.push({time_.realTicks + Time::DurationTicks(w.seconds), seq, self}); break;
    case WaitKind::NextFrame: nextFrame_.push_back({self, seq, time_.frameCount}); break;
    case WaitKind::EndOfFrame: endOfFrame_.push_back({self, seq, time_.frameCount}); break;
    case WaitKind::Routine:
      if (Record* other = Get(w.other))
        other->waiters.push_back(self);
      else
        nextFrame_.push_back({self, seq, time_.frameCount});  // already over: go on at the next frame
      break;
    case WaitKind::None: break;
  }
}

void RoutineScheduler::Resume(RoutineHandle h, uint64_t seq) {
  Record* r = Get(h);
  if (!r || r->waitSeq != seq) return;  // stopped, or waiting for something newer
  r->waitSeq = 0;
  Run(h);
}

void RoutineScheduler::Run(RoutineHandle h) {
  Record* r = Get(h);
  r->executing = true;
  if (r->fire) {  // a timer: its action, then its end, as a routine's last step and co_return
    try {
      r->fire(*r->owner);
    } catch (const std::exception& e) {
      Failed(h, e.what());
    } catch (...) {
      Failed(h, "unknown error");
    }
    End(h, true);
    return;
  }
  r->coro.resume();
  if (Record* after = Get(h)) {  // still suspended somewhere (not finished)
    after->executing = false;
    if (after->stopRequested) Stop(h);
  }
}

void RoutineScheduler::DrainHeap(Heap& heap, int64_t now, uint64_t limit) {
  // Only waits begun before this step: a zero wait started here resumes at the next frame.
  timersLater_.clear();
  while (!heap.empty() && heap.top().due <= now) {
    Timer t = heap.top();
    heap.pop();
    if (t.seq > limit) {
      timersLater_.push_back(t);
      continue;
    }
    Resume(t.h, t.seq);
  }
  for (const Timer& t : timersLater_) heap.push(t);
}

// The queues swap with their spare lists rather than moving out, so both keep their storage
// from frame to frame; routines resumed here may queue new waits meanwhile.
void RoutineScheduler::ResumeFrameWaits() {
  const uint64_t limit = seq_;
  // Waits begun earlier in this frame (Start, FixedUpdate, Update) belong to the next one.
  resuming_.clear();
  size_t kept = 0;
  for (const Pending& p : nextFrame_) {
    if (p.frame < time_.frameCount)
      resuming_.push_back(p);
    else
      nextFrame_[kept++] = p;
  }
  nextFrame_.resize(kept);
  for (const Pending& p : resuming_) Resume(p.h, p.seq);
  resuming_.clear();
  DrainHeap(scaled_, time_.scaledTicks, limit);
  DrainHeap(real_, time_.realTicks, limit);
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
  resuming_.clear();
  resuming_.swap(endOfFrame_);
  for (const Pending& p : resuming_) Resume(p.h, p.seq);
  resuming_.clear();
}

void RoutineScheduler::Release(RoutineHandle h) {
  Record& r = records_[h.index];
  if (r.owner) std::erase_if(r.owner->routines_, [&](RoutineHandle x) { return x.index == h.index; });
  r.alive = false;
  r.coro = nullptr;
  r.fire = nullptr;
  r.owner = nullptr;
  if (++r.generation == 0) r.generation = 1;
  free_.push_back(h.index);
  --running_;
}

void RoutineScheduler::End(RoutineHandle h, bool resumeWaitersNow) {
  Record* r = Get(h);
  if (!r) return;
  Routine::Handle coro = r->coro;
  // The waiters move to a shared stack (a waiter resumed here may end routines in turn and
  // use the stack above this range), so the slot's own list keeps its storage.
  const size_t base = ending_.size();
  ending_.insert(ending_.end(), r->waiters.begin(), r->waiters.end());
  const size_t end = ending_.size();
  r->waiters.clear();
  Release(h);
  if (coro) coro.destroy();
  for (size_t i = base; i < end; ++i) {
    const RoutineHandle w = ending_[i];
    Record* wr = Get(w);
    if (!wr) continue;
    if (resumeWaitersNow) Resume(w, wr->waitSeq);
    else nextFrame_.push_back({w, wr->waitSeq, time_.frameCount});
  }
  ending_.resize(base);
}

void RoutineScheduler::Finished(RoutineHandle self) { End(self, true); }

void RoutineScheduler::Failed(RoutineHandle self, const char* what) {
  const Record* r = Get(self);
  log_.Error("Routine '" + (r ? r->name : std::string("?")) + "' stopped by an error: " + what);
}

// A stopped routine has ended too: its waiters go on at the next frame, not in the middle of
// whatever stopped it (a deactivation, say).
void RoutineScheduler::Stop(RoutineHandle h) {
  Record* r = Get(h);
  if (!r) return;
  if (r->executing) {  // a routine stopping itself: end it once it suspends
    r->stopRequested = true;
    r->waitSeq = 0;
    return;
  }
  End(h, false);
}

}  // namespace mf
