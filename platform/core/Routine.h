// Timed routines: C++20 coroutines owned by one component. A routine runs at once up to its
// first wait when started, then resumes at fixed points of the frame:
//   co_await WaitForSeconds(s)          scaled time, step 6 once the game clock reached start + s
//   co_await WaitForSecondsRealtime(s)  the same on real time
//   co_await WaitForNextFrame()         step 6 of the next frame
//   co_await WaitForEndOfFrame()        step 10 of this frame
//   co_await handle                     when the routine behind `handle` has ended
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mf {

class RoutineScheduler;

/// Names one started routine; tests false once it has ended or been stopped.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  [[nodiscard]] bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

  bool await_ready() const { return !IsRunning(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const;
  void await_resume() const {}
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    RoutineHandle self;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from a pool of size classes, so starting a routine in a steady game
    // reuses the frame of one that ended.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  /// Hands the coroutine frame to the scheduler.
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

enum class WaitKind : uint8_t { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, Routine };

struct WaitRequest {
  WaitKind kind;
  double seconds = 0;
  RoutineHandle other;
};

namespace detail {
void SuspendRoutine(const Routine::promise_type& p, const WaitRequest& w);
}

template <WaitKind K>
struct BasicWait {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h.promise(), {K, seconds, {}}); }
  void await_resume() const noexcept {}
};

/// Seconds of scaled game time; frozen while the time scale is 0.
inline BasicWait<WaitKind::ScaledSeconds> WaitForSeconds(double s) { return {s}; }
/// Seconds of real time, whatever the time scale.
inline BasicWait<WaitKind::RealSeconds> WaitForSecondsRealtime(double s) { return {s}; }
inline BasicWait<WaitKind::NextFrame> WaitForNextFrame() { return {}; }
inline BasicWait<WaitKind::EndOfFrame> WaitForEndOfFrame() { return {}; }

template <class P>
void RoutineHandle::await_suspend(std::coroutine_handle<P> h) const {
  detail::SuspendRoutine(h.promise(), {WaitKind::Routine, 0, *this});
}

}  // namespace mf
