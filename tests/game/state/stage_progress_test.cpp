// The stage goal: scaled by the player's standing when the level is created; every gold gain
// counts toward it until the level is won.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "game/core/SaveManager.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

using StageProgressTest = GameTest;

struct GoalCase {
  int income;
  int baseUnit;
  int goal;
};

TEST_F(StageProgressTest, GoalScalesByIncomePlusBaseUnitOutsideTheSample) {
  // The sum of the two levels indexes the multiplier list, clamped to its ends: 0 + 2 picks 2.0,
  // so 1000 becomes 2000; 3 + 4 = 7 runs past the end and still takes 2.0; -5 falls back to entry
  // 0 and leaves 1000.
  const GoalCase cases[] = {{0, 0, 1000}, {1, 0, 1500}, {0, 2, 2000}, {3, 4, 2000}, {-5, 0, 1000}};
  for (const GoalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.income << "+" << c.baseUnit);
    Start();
    MakeKit(3, {"UpgradeTier"});
    store().SetString("VELM_PLAYER_SAMPLE1", "3-control");
    // Both levels must be stored before MakeLevel, because the goal is fixed when the level is
    // created.
    SaveManager::SetIncomeLevel(c.income);
    SaveManager::SetBaseUnitLevel(c.baseUnit);
    TestLevel t = MakeLevel(Costs(), List({1.0f, 1.5f, 2.0f}), 1000);
    EXPECT_EQ(t.progress->progressRequiredAmount, c.goal);
    SaveManager::SetIncomeLevel(0);  // bought during the level: no effect until the next load
    EXPECT_EQ(t.progress->progressRequiredAmount, c.goal);
  }
}

TEST_F(StageProgressTest, GoalFollowsTheUpgradeTierInsideTheSample) {
  MakeKit(3, {"UpgradeTier"});
  store().SetString("VELM_PLAYER_SAMPLE1", "3-UpgradeTier");
  SaveManager::SetIncomeLevel(0);
  SaveManager::SetTotalBaseLevels(1.25f);  // tier CeilInt(1.25) = 2
  // Tier 2 picks 2.0. The 4.0 behind it shows that the index is not merely clamped to the last
  // entry.
  TestLevel t = MakeLevel(Costs(), List({1.0f, 1.5f, 2.0f, 4.0f}), 1000);
  EXPECT_EQ(t.progress->progressRequiredAmount, 2000);
}

TEST_F(StageProgressTest, ScaledGoalTruncatesAndSaturates) {
  const float inf = std::numeric_limits<float>::infinity();
  // 1234.5 and 7.5 lose their fraction. The finite product 4e9 stops at INT_MAX, but an infinite
  // multiplier of either sign gives INT_MIN.
  const std::tuple<int, float, int> cases[] = {
      {1000, 1.2345f, 1234}, {3, 2.5f, 7}, {2000000000, 2.0f, INT_MAX}, {1000, inf, INT_MIN}, {1000, -inf, INT_MIN},
  };
  for (const auto& [base, mul, goal] : cases)
    EXPECT_EQ(LevelProgressCanvas::ScaledGoal(base, List({mul}), 0), goal) << base << " x " << mul;
}

TEST_F(StageProgressTest, GainReachingTheGoalWinsOnceAndLaterGainsAreIgnored) {
  MakeKit();
  SaveManager::SetCurrentLevel(12);
  TestLevel t = MakeLevel(Costs(), List({1.0f}), 1000);
  int wins = 0;
  t.level->onWin.Add([&] { ++wins; });
  SaveManager::SetCurrentStageProgress(900);
  Frames(1);
  EXPECT_EQ(t.progress->stageText->text, "Stage 12");
  EXPECT_EQ(t.progress->progressText->text, "900/1k");
  EXPECT_FLOAT_EQ(t.progress->progressBar->fillAmount(), 0.9f);

  // 900 + 300 = 1200 passes the goal: the stored amount and the text keep the excess, while the
  // bar stops at full.
  t.progress->AddProgress(300);
  EXPECT_EQ(SaveManager::CurrentStageProgress(), 1200);
  EXPECT_EQ(t.progress->progressText->text, "1.2k/1k");
  EXPECT_FLOAT_EQ(t.progress->progressBar->fillAmount(), 1.0f);
  EXPECT_EQ(wins, 1);
  EXPECT_TRUE(t.level->won);

  t.progress->AddProgress(300);
  // Still 1200, not 1500: after the win a gain is not stored.
  EXPECT_EQ(SaveManager::CurrentStageProgress(), 1200);
  EXPECT_EQ(wins, 1);
}

TEST_F(StageProgressTest, RelaunchAfterReachingTheGoalWinsAgainAtTheNextGain) {
  MakeKit();
  SaveManager::SetCurrentStageProgress(1500);
  TestLevel t = MakeLevel(Costs(), List({1.0f}), 1000);
  Frames(1);
  EXPECT_FALSE(t.level->won);
  // One gold is enough because the check compares the whole total, 1501, with the goal; it does
  // not look for the moment of crossing.
  t.gold->AddGold(1);
  EXPECT_TRUE(t.level->won);
}

TEST_F(StageProgressTest, ProgressSaturatesInsteadOfWrapping) {
  MakeKit();
  SaveManager::SetCurrentStageProgress(INT_MAX - 1);
  // With the goal at INT_MAX only a saturated total can win; a wrapped one would be negative and
  // fall short.
  TestLevel t = MakeLevel(Costs(), List({1.0f}), INT_MAX);
  t.progress->AddProgress(100);
  EXPECT_EQ(SaveManager::CurrentStageProgress(), INT_MAX);
  EXPECT_TRUE(t.level->won);
}

}  // namespace
}  // namespace mf::test
