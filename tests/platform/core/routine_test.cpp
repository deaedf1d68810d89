// Timed routines: where in the frame they resume, time scale, stopping.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/RoutineFramePool.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

// Coroutines on a Runner component append marks to one global trace while the engine is stepped
// frame by frame, and the tests compare that trace, tick counts and end times with what each wait
// should give. Starting a routine runs its body at once up to the first co_await; later parts run
// inside Frames(). The Phases component marks Update and LateUpdate in the same trace, which pins
// each resumption to a place in the frame. The figures rest on 60 frames to the second.
std::vector<std::string> g_trace;

// Sits on the same entity as the Runner, so each frame puts its two marks around whatever the
// routines write; tests that look only at routines must filter these marks out.
struct Phases : Component {
  void Update() override { g_trace.push_back("Update"); }
  void LateUpdate() override { g_trace.push_back("LateUpdate"); }
};

struct Runner : Component {
  int ticks = 0;
  // Negative means not ended: real time since startup is never below 0, so a check for >= 0 is
  // enough.
  double endedAt = -1;

  Routine Seconds(double s) {
    co_await WaitForSeconds(s);
    endedAt = Engine::Current().time().realtimeSinceStartup;
  }
  Routine Realtime(double s) {
    co_await WaitForSecondsRealtime(s);
    endedAt = Engine::Current().time().realtimeSinceStartup;
  }
  // Has one wait of each kind in a row, so its two later marks show the two resume points against
  // the Update and LateUpdate marks.
  Routine Points() {
    g_trace.push_back("started");
    co_await WaitForEndOfFrame();
    g_trace.push_back("end-of-frame");
    co_await WaitForNextFrame();
    g_trace.push_back("next-frame");
  }
  // Ticks before it waits, so the start itself counts: after n frames ticks is n + 1. It never
  // returns and ends only by being stopped.
  Routine Ticker() {
    for (;;) {
      ++ticks;
      co_await WaitForNextFrame();
    }
  }
  Routine Inner() {
    co_await WaitForSeconds(0.1);
    g_trace.push_back("inner-done");
  }
  Routine Outer() {
    // The inner routine runs to its own first wait here, before the outer one begins to wait on
    // the handle.
    RoutineHandle h = StartRoutine("Inner", Inner());
    co_await h;
    g_trace.push_back("outer-done");
  }
  Routine NextFrameFromUpdate() {
    g_trace.push_back("waiting");
    co_await WaitForNextFrame();
    g_trace.push_back("resumed");
  }
  Routine WaitsFor(RoutineHandle other) {
    co_await other;
    g_trace.push_back("waiter-on");
  }
  Routine ShortCo() {
    co_await WaitForNextFrame();
    ++ticks;
  }
  // Waits on a fresh routine each round; the fresh one takes the slot of the one just ended.
  Routine WatchCo(int rounds) {
    for (int i = 0; i < rounds; ++i) co_await StartRoutine("ShortCo", ShortCo());
    g_trace.push_back("watch-done");
  }
  Routine WatchTheWatcherCo() {
    co_await StartRoutine("WatchCo", WatchCo(3));
    g_trace.push_back("outer-done");
  }
  // The tag is taken by value because a coroutine keeps its parameters in its frame; a reference
  // to the caller's temporary string would dangle after the first wait.
  Routine Tagged(double s, std::string tag) {
    co_await WaitForSeconds(s);
    g_trace.push_back(tag);
  }
  // Stopping everything from inside does not cut the running body short: it goes on to its next
  // co_await and is never resumed from there.
  Routine StopsItself() {
    co_await WaitForNextFrame();
    StopAllRoutines();
    co_await WaitForNextFrame();
    g_trace.push_back("must-not-run");
  }
};

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The trace is global and outlives each test, so marks of the test before would otherwise be
    // counted here.
    g_trace.clear();
    auto& e = world().CreateEntity("runner");
    e.AddComponent<Phases>();
    runner = &e.AddComponent<Runner>();
  }
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, ScaledWaitFollowsTheTimeScale) {
  struct Case {
    float scale;
    int frames;
    bool ended;
  };
  // 1 s of scaled time: at scale 2 it takes 30 real frames, at 0 it never ends.
  for (Case c : {Case{2.0f, 29, false}, Case{2.0f, 31, true}, Case{1.0f, 59, false}, Case{1.0f, 61, true},
                 Case{0.0f, 600, false}}) {
    // Rows share one runner. A row that did not end, such as scale 2 after 29 frames, leaves its
    // routine waiting, and that would write endedAt during the next row.
    runner->StopAllRoutines();
    runner->endedAt = -1;
    TimeScaleSeam::Set(time(), c.scale);
    Frames(1);  // the new scale shows from this frame on
    runner->StartRoutine("Seconds", runner->Seconds(1.0));
    Frames(c.frames);
    // The rows stay one frame off the exact end to keep clear of rounding: at scale 2, 29 frames
    // give 0.967 s and 31 give 1.033 s.
    EXPECT_EQ(runner->endedAt >= 0, c.ended) << "scale " << c.scale << " after " << c.frames << " frames";
  }
}

TEST_F(RoutineTest, RealtimeWaitEndsOnTimeUnderAFrozenClock) {
  TimeScaleSeam::Set(time(), 0);
  Frames(1);
  const double start = time().realtimeSinceStartup;
  runner->StartRoutine("Realtime", runner->Realtime(0.5));
  // 29 frames are 0.483 s, just short of the 0.5 s asked for; the two more below make 0.517 s.
  Frames(29);
  EXPECT_LT(runner->endedAt, 0);
  Frames(2);
  ASSERT_GE(runner->endedAt, 0);
  // A wait can end only on a frame, so it may be late by up to one frame of 1/60 s; the 1e-9 takes
  // up rounding.
  EXPECT_NEAR(runner->endedAt - start, 0.5, 1.0 / 60 + 1e-9);
  EXPECT_EQ(time().time, 0.0);  // the game clock stayed frozen
}

TEST_F(RoutineTest, EndOfFrameAndNextFrameResumeAtTheirPoints) {
  Frames(1);
  g_trace.clear();
  runner->StartRoutine("Points", runner->Points());
  EXPECT_EQ(g_trace, (std::vector<std::string>{"started"}));  // ran at once up to its first wait
  Frames(2);
  // The end-of-frame wait resumes in the first frame after LateUpdate. The next-frame wait begun
  // there resumes in the second frame, between Update and LateUpdate.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"started", "Update", "LateUpdate", "end-of-frame", "Update",
                                               "next-frame", "LateUpdate"}));
}

TEST_F(RoutineTest, WaitingForAnotherRoutine) {
  runner->StartRoutine("Outer", runner->Outer());
  Frames(5);  // the inner routine waits 0.1 s: nothing is done yet
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "inner-done"), 0);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "outer-done"), 0);
  // Eight frames make 0.133 s, past the 0.1 s wait, and leave the outer routine time to follow.
  Frames(3);
  std::vector<std::string> done;
  for (auto& s : g_trace)
    if (s.ends_with("-done")) done.push_back(s);
  EXPECT_EQ(done, (std::vector<std::string>{"inner-done", "outer-done"}));
}

// Starts a routine from its per-frame step, once.
struct UpdateStarter : Component {
  Runner* runner = nullptr;
  bool done = false;
  void Update() override {
    if (done) return;
    // Set before the start, so even a nested call of Update could not start a second routine.
    done = true;
    runner->StartRoutine("NextFrameFromUpdate", runner->NextFrameFromUpdate());
  }
};

TEST_F(RoutineTest, ANextFrameWaitBegunInUpdateResumesInTheNextFrame) {
  world().CreateEntity("starter").AddComponent<UpdateStarter>().runner = runner;
  Frames(1);  // Start, then Update starts the routine in this frame
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "waiting"), 1);
  // Next-frame waits resume after Update in each frame, so this one, begun during Update, must not
  // be picked up by the same frame's pass.
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "resumed"), 0);
  Frames(1);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "resumed"), 1);
}

TEST_F(RoutineTest, AStoppedRoutinesWaitersGoOnAtTheNextFrame) {
  RoutineHandle ticker = runner->StartRoutine("Ticker", runner->Ticker());
  auto& other = world().CreateEntity("other").AddComponent<Runner>();
  other.StartRoutine("WaitsFor", other.WaitsFor(ticker));
  // The ticker never ends by itself, so only the stop below can let the waiter go on.
  Frames(2);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "waiter-on"), 0);
  runner->StopRoutine("Ticker");
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "waiter-on"), 0);  // not inside the stop
  Frames(1);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "waiter-on"), 1);
}

TEST_F(RoutineTest, StopAllAndStopByName) {
  runner->StartRoutine("Ticker", runner->Ticker());
  runner->StartRoutine("Seconds", runner->Seconds(0.05));
  EXPECT_EQ(runner->RunningRoutineCount(), 2u);
  runner->StopRoutine("Seconds");
  // Five frames are 0.083 s, longer than the 0.05 s wait, so an endedAt still at -1 shows that the
  // stop by name took hold.
  Frames(5);
  EXPECT_EQ(runner->endedAt, -1);
  // One tick at the start and one for each of the five frames; stopping the other routine left
  // this one alone.
  EXPECT_EQ(runner->ticks, 6);
  runner->StopAllRoutines();
  Frames(5);
  EXPECT_EQ(runner->ticks, 6);
  EXPECT_EQ(runner->RunningRoutineCount(), 0u);
  runner->StartRoutine("StopsItself", runner->StopsItself());
  Frames(3);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "must-not-run"), 0);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
  runner->StartRoutine("Ticker", runner->Ticker());
  Frames(2);
  runner->SetEnabled(false);
  Frames(2);
  // One tick at the start, two while enabled and two while disabled.
  EXPECT_EQ(runner->ticks, 5);  // disabled: still ticking
  runner->SetEnabled(true);
  runner->entity().SetActive(false);
  Frames(2);
  EXPECT_EQ(runner->ticks, 5);
  runner->entity().SetActive(true);
  Frames(2);
  EXPECT_EQ(runner->ticks, 5);  // stopped for good
  runner->entity().SetActive(false);
  // A start on an inactive entity is refused with a handle that tests false, and the log names the
  // entity.
  EXPECT_FALSE(runner->StartRoutine("Ticker", runner->Ticker()));
  EXPECT_TRUE(log().Contains("couldn't be started because the entity 'runner' is inactive"));
}

// As a pooled effect goes back to its pool at the end of its life.
struct SelfDeactivator : Component {
  // Kept in the component and not in g_trace, so the marks of Phases do not mix in.
  std::vector<std::string> trace;
  Routine LifeCo() {
    co_await WaitForNextFrame();
    // OnDisable runs inside this call, while the routine is still executing, which is why its mark
    // comes before the next one.
    entity().SetActive(false);
    trace.push_back("after-deactivation");
    co_await WaitForNextFrame();
    trace.push_back("must-not-run");
  }
  Routine Idle() {
    for (;;) co_await WaitForNextFrame();
  }
  void OnDisable() override { trace.push_back("OnDisable"); }
};

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnEntityEndsAtItsNextWait) {
  auto& d = world().CreateEntity("effect").AddComponent<SelfDeactivator>();
  d.StartRoutine("LifeCo", d.LifeCo());
  // A second routine that never ends by itself, so the count of 0 below also shows that
  // deactivation stops the entity's other routines.
  d.StartRoutine("Idle", d.Idle());
  Frames(3);
  EXPECT_EQ(d.trace, (std::vector<std::string>{"OnDisable", "after-deactivation"}));
  EXPECT_EQ(d.RunningRoutineCount(), 0u);
  EXPECT_FALSE(log().Contains("keeps switching itself"));
  d.entity().SetActive(true);  // back from the pool: it starts afresh
  EXPECT_TRUE(d.StartRoutine("LifeCo", d.LifeCo()));
}

TEST_F(RoutineTest, AWaiterThatStartsWhatItWaitsOnAgainAndAgainGoesOn) {
  runner->StartRoutine("WatchTheWatcherCo", runner->WatchTheWatcherCo());
  auto done = [] {
    std::vector<std::string> out;
    for (const std::string& s : g_trace)
      if (s.ends_with("-done")) out.push_back(s);
    return out;
  };
  // One round passes per frame: a short routine ends, its waiter resumes in that frame and starts
  // the next one, whose own wait holds until the following frame.
  Frames(2);
  EXPECT_EQ(runner->ticks, 2);
  EXPECT_TRUE(done().empty());
  Frames(1);  // the last round ends both waiters in this frame, innermost first
  EXPECT_EQ(runner->ticks, 3);
  EXPECT_EQ(done(), (std::vector<std::string>{"watch-done", "outer-done"}));
  EXPECT_EQ(runner->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineStartedAfterAnotherEndedReusesItsFrame) {
  runner->StartRoutine("ShortCo", runner->ShortCo());
  Frames(1);
  // Counts the frames held for reuse. The ended routine has given its frame back, so there must be
  // at least one.
  const size_t waiting = RoutineFramePool::Waiting();
  ASSERT_GT(waiting, 0u);
  runner->StartRoutine("ShortCo", runner->ShortCo());
  // The same coroutine needs a frame of the same size, so the start takes one from the pool; when
  // it ends, the count goes back up.
  EXPECT_EQ(RoutineFramePool::Waiting(), waiting - 1);
  Frames(1);
  EXPECT_EQ(RoutineFramePool::Waiting(), waiting);
}

TEST_F(RoutineTest, DestructionStopsRoutines) {
  runner->StartRoutine("Ticker", runner->Ticker());
  world().Destroy(runner->entity());
  Frames(3);
  // Asks the scheduler for its total, as the runner has been destroyed by now and must not be
  // touched.
  EXPECT_EQ(engine_->world().routines().RunningCount(), 0u);
}

// A timer resumes where a routine's WaitForSeconds begun at the same moment would: at step 6,
// in start order among routines due at the same tick; it is listed, named and stopped like a
// routine, and an action that throws is logged and ends it.
TEST_F(RoutineTest, ATimerFiresWhereAndInTheOrderARoutineWaitingTheSameSecondsWould) {
  RoutineScheduler& s = world().routines();
  Frames(1);
  g_trace.clear();
  runner->StartRoutine("Tagged", runner->Tagged(0.5, "routine-first"));
  s.StartTimer(*runner, "Timer", 0.5, [](Component&) { g_trace.push_back("timer"); });
  runner->StartRoutine("Tagged", runner->Tagged(0.5, "routine-last"));
  EXPECT_EQ(runner->RunningRoutineCount(), 3u);
  // 28 frames are 0.467 s, so nothing is due yet.
  Frames(28);
  EXPECT_TRUE(std::find(g_trace.begin(), g_trace.end(), "timer") == g_trace.end());
  // Steps until the timer has fired and clears the trace before each frame, so it ends up holding
  // that one frame alone. The limit of four leaves room for rounding near frame 30 and stops the
  // loop if the timer never fires.
  for (int f = 0; f < 4 && std::find(g_trace.begin(), g_trace.end(), "timer") == g_trace.end(); ++f) {
    g_trace.clear();
    Frames(1);
  }
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Update", "routine-first", "timer", "routine-last", "LateUpdate"}));
  EXPECT_EQ(runner->RunningRoutineCount(), 0u);

  const RoutineHandle stopped = s.StartTimer(*runner, "Timer", 0.1, [](Component&) { g_trace.push_back("stopped"); });
  ASSERT_NE(s.NameOf(stopped), nullptr);
  EXPECT_EQ(*s.NameOf(stopped), "Timer");
  runner->StopRoutine("Timer");
  s.StartTimer(*runner, "Thrower", 0.1, [](Component&) { throw std::runtime_error("bad action"); });
  // Ten frames are 0.167 s, enough for both 0.1 s timers, so the missing mark comes from the stop
  // and not from too short a run.
  Frames(10);
  EXPECT_TRUE(std::find(g_trace.begin(), g_trace.end(), "stopped") == g_trace.end());
  EXPECT_TRUE(log().Contains("Routine 'Thrower' stopped by an error: bad action"));
  EXPECT_EQ(s.RunningCount(), 0u);
}

}  // namespace
}  // namespace mf::test
