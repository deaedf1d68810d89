// The merge tutorial (pair search, run timeline, the hand's slide, restarts and stops) and the
// two hints on the upgrade panel's events.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/tutorials/BuyWarriorTutCanvas.h"
#include "game/tutorials/MergeTut.h"
#include "game/tutorials/SpeedUpTut.h"
#include "tests/game/units/UnitsFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

constexpr float kStartDelay = 0.5f;
constexpr float kPauseDelay = 0.4f;
constexpr int kNone = -1;  // an empty slot, or no slot

// Remembers the stored hint flag when its entity shows.
class FlagAtShow : public Component {
 public:
  std::optional<int> seen;
  void OnEnable() override { seen = SaveManager::SpeedUpTutShowed(); }
};

class TutorialsTest : public UnitsTest {
 protected:
  struct Scene {
    UnitLevel u;
    MergeTut* tut = nullptr;
    BuyWarriorTutCanvas* buy = nullptr;
    SpeedUpTut* speed = nullptr;
    Entity* buyContent = nullptr;
    Entity* speedContent = nullptr;
    FlagAtShow* speedShown = nullptr;
  };

  /// A level of `kinds.size()` slots holding `kinds` (kNone: empty), with the three tutorials
  /// in their designer states, after its first frame. The first-summon hint subscribes first.
  Scene MakeScene(const std::vector<int>& kinds, float handSpeed = 600) {
    Scene s;
    extraSetup_ = [&](TestLevel& t) {
      Entity& hint = world().CreateEntity("BuyWarriorTut", t.canvas);
      s.buy = &hint.AddComponent<BuyWarriorTutCanvas>();
      s.buyContent = &world().CreateEntity("Content", &hint);
      s.buy->content = s.buyContent;
      Entity& root = world().CreateEntity("MergeTut", t.canvas);
      s.tut = &root.AddComponent<MergeTut>();
      s.tut->content = &world().CreateEntity("Overlay", &root);
      s.tut->handContent = &world().CreateEntity("Hand", &root);
      s.tut->content->SetActive(false);
      s.tut->handContent->SetActive(false);
      s.tut->startDelay = kStartDelay;
      s.tut->pauseDelay = kPauseDelay;
      s.tut->handMoveSpeed = handSpeed;
      Entity& speed = world().CreateEntity("SpeedUpTut", t.canvas);
      s.speed = &speed.AddComponent<SpeedUpTut>();
      s.speedContent = &world().CreateEntity("Content", &speed);
      s.speedContent->SetActive(false);
      s.speedShown = &s.speedContent->AddComponent<FlagAtShow>();
      s.speed->content = s.speedContent;
    };
    s.u = MakeUnitLevel(kinds.size(), kinds.size(), {1, 2, 3, 4});
    extraSetup_ = {};
    Frames(1);  // the slots have rebuilt the (empty) saved placement
    for (size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] != kNone) Place(s.u, i, kinds[i]);
    Frames(1);
    return s;
  }
  static bool Overlay(const Scene& s) { return s.tut->content->activeSelf(); }
  static bool Hand(const Scene& s) { return s.tut->handContent->activeSelf(); }
  Vec2 Hand2(const Scene& s) {
    const Vec3 p = s.tut->handContent->transform().position();
    return {p.x, p.y};
  }
  Vec2 SlotScreen(const Scene& s, size_t i) { return ScreenOf(s.u.spots[i]->occupant->transform().position()); }
  int SlotOf(const Scene& s, const Ref<Entity>& unit) {
    for (size_t i = 0; i < s.u.spots.size(); ++i)
      if (unit && s.u.spots[i]->occupant.get() == unit.get()) return int(i);
    return kNone;
  }
  void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
};

struct LayoutCase {
  const char* label;
  std::vector<int> kinds;
  int destroyDuringDelay;  // slot whose unit goes before the run begins, or kNone
  bool started;            // a run was started: the flag is written at once
  bool shown;              // overlay and hand once the delay is over
  int targetA, targetB;    // slots pointed at
};

TEST_F(TutorialsTest, ShowTutPointsAtAnEqualPairAndStartsNothingWithoutOne) {
  const LayoutCase cases[] = {
      {"no pair", {1, 2, kNone}, kNone, false, false, kNone, kNone},
      {"a pair", {2, 1, 2}, kNone, true, true, 0, 2},
      {"target gone, no other pair", {1, 1, 2}, 1, true, false, kNone, kNone},
      {"target gone, another pair", {1, 1, 3, 3}, 0, true, true, 2, 3},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.label);
    Start();
    Scene s = MakeScene(c.kinds);
    s.tut->ShowTut();
    EXPECT_EQ(SaveManager::MergeTutDone(), c.started ? 1 : 0);
    EXPECT_EQ(s.tut->RunningRoutineCount(), c.started ? 1u : 0u);
    EXPECT_FALSE(Overlay(s));
    if (c.destroyDuringDelay != kNone) {
      world().Destroy(*s.u.spots[size_t(c.destroyDuringDelay)]->occupant);
      s.u.spots[size_t(c.destroyDuringDelay)]->occupant = nullptr;
    }
    Seconds(kStartDelay + 0.1);
    EXPECT_EQ(Overlay(s), c.shown);
    EXPECT_EQ(Hand(s), c.shown);
    EXPECT_EQ(s.tut->RunningRoutineCount(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    EXPECT_EQ(SlotOf(s, s.tut->targetA), c.targetA);
    EXPECT_EQ(SlotOf(s, s.tut->targetB), c.targetB);
    const Vec2 a = SlotScreen(s, size_t(c.targetA));
    EXPECT_NEAR(Hand2(s).x, a.x, 0.01f);
    EXPECT_NEAR(Hand2(s).y, a.y, 0.01f);
  }
}

struct SummonCase {
  const char* label;
  int done;                // "MergeTutDone" before the summon
  std::vector<int> kinds;  // a summon adds a kind-1 unit on the first empty slot
  bool runs;
  bool searched;           // the pair search ran (the targets were set)
};

TEST_F(TutorialsTest, ASummonRunsTheTutorialForANewPlayerOrWithFullSlots) {
  const SummonCase cases[] = {
      {"new player, a pair", 0, {1, kNone, kNone}, true, true},
      {"new player, no pair", 0, {2, kNone, kNone}, false, true},
      {"done, an empty slot left", 1, {1, kNone, kNone}, false, false},
      {"done, last slot filled with a pair", 1, {1, 2, kNone}, true, true},
      {"done, last slot filled without a pair", 1, {2, 3, kNone}, false, true},
  };
  for (const SummonCase& c : cases) {
    SCOPED_TRACE(c.label);
    Start();
    SaveManager::SetMergeTutDone(c.done);
    Scene s = MakeScene(c.kinds);
    s.u.panel->DoPlayerUpgrade();
    EXPECT_EQ(s.tut->RunningRoutineCount(), c.runs ? 1u : 0u);
    EXPECT_EQ(SaveManager::MergeTutDone(), c.runs ? 1 : c.done);
    EXPECT_EQ(bool(s.tut->targetA), c.searched && c.runs);
  }
}

// Both the hint that leaves the event during the raise and the tutorial after it hear the summon.
TEST_F(TutorialsTest, TheFirstSummonHidesTheHintOnceAndStillReachesTheTutorial) {
  Scene s = MakeScene({1, kNone, kNone});
  EXPECT_TRUE(s.buyContent->activeSelf());
  EXPECT_EQ(s.u.panel->onSummon.Count(), 2u);
  s.u.panel->DoPlayerUpgrade();
  EXPECT_FALSE(s.buyContent->activeSelf());
  EXPECT_EQ(SaveManager::UpgradeTutShowed(), 1);
  EXPECT_EQ(s.tut->RunningRoutineCount(), 1u);
  EXPECT_EQ(s.u.panel->onSummon.Count(), 1u);
  s.buyContent->SetActive(true);
  s.u.panel->DoPlayerUpgrade();  // the handler is gone: nothing hides it again
  EXPECT_TRUE(s.buyContent->activeSelf());
}

TEST_F(TutorialsTest, TheHintIsHiddenOnItsFirstFrameOnceShownAndLeavesTheEventWhenDestroyed) {
  SaveManager::SetUpgradeTutShowed(1);
  Scene s = MakeScene({kNone, kNone});
  EXPECT_FALSE(s.buyContent->activeSelf());
  EXPECT_EQ(s.u.panel->onSummon.Count(), 2u);
  world().Destroy(s.buy->entity());
  Frames(1);
  EXPECT_EQ(s.u.panel->onSummon.Count(), 1u);
  world().Destroy(s.tut->entity());
  Frames(1);
  EXPECT_EQ(s.u.panel->onSummon.Count(), 0u);
}

// With an instant slide a pass is 1 s at A, one frame's step, the pause at B, 0.25 s hidden.
struct TimelineCase {
  const char* label;
  double restartAfter;  // seconds into the run when ShowTut is called again, or < 0
};

TEST_F(TutorialsTest, ARunShowsTwoPassesThenHidesAndARestartBeginsWithTheDelay) {
  for (const TimelineCase c : {TimelineCase{"one run", -1}, {"restarted", 1.0}}) {
    SCOPED_TRACE(c.label);
    Start();
    Scene s = MakeScene({1, 1}, 1e7f);
    s.tut->ShowTut();
    const double started = time().realtimeSinceStartup;
    double ended = -1;
    bool restarted = false;
    for (int i = 0; i < 60 * 10 && ended < 0; ++i) {
      if (!restarted && c.restartAfter >= 0 && time().realtimeSinceStartup - started >= c.restartAfter) {
        s.tut->ShowTut();
        restarted = true;
      }
      Frames(1);
      if (s.tut->RunningRoutineCount() == 0) ended = time().realtimeSinceStartup - started;
    }
    const double pass = 1.0 + 1.0 / 60 + kPauseDelay + 0.25;
    EXPECT_NEAR(ended, std::max(0.0, c.restartAfter) + kStartDelay + 2 * pass, 2.5 / 60);
    EXPECT_FALSE(Overlay(s));
    EXPECT_FALSE(Hand(s));
  }
}

struct SlideCase {
  const char* label;
  float speed;  // screen pixels per scaled second
  bool exact;   // the last step lands on B
};

TEST_F(TutorialsTest, TheHandSlidesUntilWithinTenPixelsOrLandsOnTheSecondUnit) {
  for (const SlideCase c : {SlideCase{"slow steps", 900, false}, {"one step overshoots", 1e7f, true}}) {
    SCOPED_TRACE(c.label);
    Start();
    Scene s = MakeScene({1, kNone, 1}, c.speed);
    s.tut->ShowTut();
    Seconds(kStartDelay + 1.0 + 0.05);  // resting on A is over
    const Vec2 b = SlotScreen(s, 2);
    Vec2 last = Hand2(s);
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      if (Hand2(s) == last) break;  // arrived: resting on B
      last = Hand2(s);
    }
    const float left = glm::distance(last, b);
    EXPECT_LE(left, MergeTut::kArrivedDistance);
    if (c.exact) EXPECT_EQ(last, b);
    else EXPECT_GT(left, 0.0f);
  }
}

TEST_F(TutorialsTest, AMergeDuringTheRunHidesItAtOnceAndKeepsTheFlag) {
  Scene s = MakeScene({1, 1, kNone});
  s.tut->ShowTut();
  Seconds(kStartDelay + 0.1);
  ASSERT_TRUE(Overlay(s));
  Drag(s.u.spots[0]->SpotPosition(), s.u.spots[1]->SpotPosition());
  EXPECT_EQ(Kinds(s.u), (std::vector<int>{kNone, 2, kNone}));
  EXPECT_FALSE(Overlay(s));
  EXPECT_FALSE(Hand(s));
  EXPECT_EQ(s.tut->RunningRoutineCount(), 0u);
  EXPECT_EQ(SaveManager::MergeTutDone(), 1);
}

struct SpeedHintCase {
  const char* label;
  int levelBefore;  // "EnemyUpgradeLevel" before one enemy upgrade
  int flag;         // "SpeedUpTutShowed"
  float timeScale;
  bool shown;
};

TEST_F(TutorialsTest, TheSpeedUpHintShowsOnceAtEnemyLevelTwoForThreeRealSeconds) {
  const SpeedHintCase cases[] = {
      {"level 2 reached", 1, 0, 1, true},      {"while sped up", 1, 0, 3, true},
      {"while frozen", 1, 0, 0, true},         {"level 3 reached", 2, 0, 1, false},
      {"already shown", 1, 1, 1, false},
  };
  for (const SpeedHintCase& c : cases) {
    SCOPED_TRACE(c.label);
    Start();
    SaveManager::SetEnemyUpgradeLevel(c.levelBefore);
    SaveManager::SetSpeedUpTutShowed(c.flag);
    Scene s = MakeScene({kNone});
    TimeScaleSeam::Set(time(), c.timeScale);
    Frames(1);
    s.u.panel->DoEnemyUpgrade();
    EXPECT_EQ(SaveManager::SpeedUpTutShowed(), c.shown ? 1 : c.flag);
    EXPECT_EQ(s.speedContent->activeSelf(), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(s.speedShown->seen, 1);  // written before it showed
    Seconds(2.9);
    EXPECT_TRUE(s.speedContent->activeSelf());
    Seconds(0.15);
    EXPECT_FALSE(s.speedContent->activeSelf());
    s.u.panel->DoEnemyUpgrade();  // level 3
    EXPECT_FALSE(s.speedContent->activeSelf());
  }
}

TEST_F(TutorialsTest, LeavingTheSceneWhileTheSpeedUpHintIsUpStillCountsAsShown) {
  Scene s = MakeScene({kNone});
  s.u.panel->DoEnemyUpgrade();
  ASSERT_TRUE(s.speedContent->activeSelf());
  const size_t before = s.u.panel->onEnemyUpgrade.Count();
  world().Destroy(s.speed->entity());
  Frames(1);
  EXPECT_EQ(s.u.panel->onEnemyUpgrade.Count(), before - 1);
  Start();  // a relaunch on the same data
  EXPECT_EQ(SaveManager::SpeedUpTutShowed(), 1);
}

}  // namespace
}  // namespace mf::test
