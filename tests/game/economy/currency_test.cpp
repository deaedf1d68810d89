// Gold and diamond panels and the level reward panel.
#include <gtest/gtest.h>

#include "game/economy/GoldCanvas.h"
#include "game/state/LevelProgressCanvas.h"
#include "game/core/SaveManager.h"
#include "tests/game/GameFixture.h"
#include "tests/kit/KitDoubles.h"

namespace mf::test {
namespace {

// Checks gold, diamonds and the pending reward against a small level built by Level(), with
// SaveManager as the state that the tests and the panels share. A test calls a panel's own
// methods, then compares the stored value, the shown text and, where it counts them, the events
// raised. The reward tests store a pending reward before the level is built, because they need the
// panel to find it on its first frame. The stage bar is tied to gold through a listener that
// belongs to the GoldCanvas class, so one test also builds both by hand to vary their wake order.
class CurrencyTest : public GameTest {
 protected:
  TestLevel Level() {
    MakeKit();
    // Set before the level is built: the counters test stores 2000 gold ahead of this call and
    // expects it still there on the first frame.
    SaveManager::SetGoldResetDone(1);
    return MakeLevel(Costs(), List({1.0f}), 100000);
  }
};

TEST_F(CurrencyTest, AddGoldFeedsTheStageProgressAndRaisesOneEvent) {
  TestLevel t = Level();
  SaveManager::SetGold(1000);
  SaveManager::SetCurrentStageProgress(40);
  int changes = 0;
  t.gold->onGoldChange.Add([&] { ++changes; });
  t.gold->AddGold(500);
  EXPECT_EQ(SaveManager::Gold(), 1500);
  EXPECT_EQ(t.gold->textDisplay->text, "1.5k");
  // Progress grows by the amount gained, not by the new total: 40 + 500 = 540.
  EXPECT_EQ(SaveManager::CurrentStageProgress(), 540);
  EXPECT_EQ(changes, 1);
}

// The stage bar hears the gold panel whichever of the two a scene wakes first, and a level
// that is gone leaves no listener behind.
TEST_F(CurrencyTest, TheStageBarHearsEveryGoldGainWhateverTheWakeOrder) {
  SaveManager::SetGoldResetDone(1);
  // The third pass repeats the first order after a level woken the other way round has been
  // cleared.
  for (bool goldFirst : {true, false, true}) {
    SCOPED_TRACE(goldFirst);
    world().Clear();
    SaveManager::SetCurrentStageProgress(0);
    world().BeginBuild();
    Entity& goldRoot = world().CreateEntity("Gold");
    auto& gold = goldRoot.AddComponent<GoldCanvas>();
    Entity& barRoot = world().CreateEntity("Stage");
    auto& bar = barRoot.AddComponent<LevelProgressCanvas>();
    bar.progressRequiredAmount = 100000;
    bar.multiplier = &List({1.0f});
    bar.upgradeCostObj = &Costs();
    world().EndBuild(goldFirst ? std::vector<Entity*>{&goldRoot, &barRoot} : std::vector<Entity*>{&barRoot, &goldRoot});
    gold.AddGold(300);
    EXPECT_EQ(SaveManager::CurrentStageProgress(), 300);
    // The event is static and outlives the cleared world, so a listener left from the pass before
    // would make this 2.
    EXPECT_EQ(GoldCanvas::onGoldAdded.Count(), 1u);
  }
}

TEST_F(CurrencyTest, SpendingNeverGoesNegativeNorReducesProgress) {
  TestLevel t = Level();
  SaveManager::SetGold(200);
  SaveManager::SetCurrentStageProgress(40);
  int changes = 0;
  t.gold->onGoldChange.Add([&] { ++changes; });
  // 300 is more than the 200 held, so the whole spend is refused: nothing is taken in part and no
  // event is raised. Spending exactly what is held, as below, is allowed.
  t.gold->TakeGold(300);
  EXPECT_EQ(SaveManager::Gold(), 200);
  EXPECT_EQ(changes, 0);
  t.gold->TakeGold(200);
  EXPECT_EQ(SaveManager::Gold(), 0);
  EXPECT_EQ(t.gold->textDisplay->text, "0");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(SaveManager::CurrentStageProgress(), 40);

  SaveManager::SetCurrentDiamonds(5);
  t.diamonds->TakeDiamonds(6);
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 5);
  t.diamonds->TakeDiamonds(5);
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 0);
  t.diamonds->AddDiamonds(12345);
  EXPECT_EQ(t.diamonds->textDisplay->text, "12345");  // never shortened
}

TEST_F(CurrencyTest, CountersShowTheStoreOnTheirFirstFrame) {
  // Both amounts are stored before any panel exists, so no change event can have written the
  // texts.
  SaveManager::SetGold(2000);
  SaveManager::SetCurrentDiamonds(1500);
  TestLevel t = Level();
  Frames(1);
  EXPECT_EQ(t.gold->textDisplay->text, "2k");
  EXPECT_EQ(t.diamonds->textDisplay->text, "1500");
}

class RewardPanelTest : public CurrencyTest {
 protected:
  void SetUp() override {
    CurrencyTest::SetUp();
    SaveManager::SetDiamondsToGive(7);
    SaveManager::SetCurrentDiamonds(10);
    // Comes after the stored amounts, and before the two doubles below, since Level() makes the
    // kit whose entity they are added to.
    t = Level();
    ads = &VelmManager::instance->entity().AddComponent<ScriptedAds>();
    analytics = &VelmManager::instance->entity().AddComponent<RecordingAnalytics>();
    Frames(1);
  }
  // Keeps only the entries that begin with "custom", so other recorded events do not disturb the
  // comparisons.
  std::vector<std::string> CustomEvents() const {
    std::vector<std::string> out;
    for (const std::string& e : analytics->events)
      if (e.starts_with("custom")) out.push_back(e);
    return out;
  }
  TestLevel t;
  ScriptedAds* ads = nullptr;
  RecordingAnalytics* analytics = nullptr;
};

TEST_F(RewardPanelTest, PendingRewardOpensThePanelWithTheGameFrozen) {
  EXPECT_TRUE(t.rewardContent->activeSelf());
  EXPECT_FLOAT_EQ(time().timeScale, 0.0f);
  EXPECT_EQ(t.reward->amountDisplay->text, "7");
  // The video offer is twice the reward: 7 x 2 = 14.
  EXPECT_EQ(t.reward->rVamountDisplay->text, "14");
}

TEST_F(RewardPanelTest, PlainClaimAddsTheRewardOnce) {
  t.reward->Claim();
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 17);
  EXPECT_EQ(SaveManager::DiamondsToGive(), 0);
  EXPECT_FALSE(t.rewardContent->activeSelf());
  EXPECT_FLOAT_EQ(time().timeScale, 0.0f);  // the base-upgrade panel unfreezes on close
  EXPECT_TRUE(CustomEvents().empty());
}

TEST_F(RewardPanelTest, WatchedVideoDoublesTheRewardAndSendsEventSix) {
  t.reward->RVClaim();
  EXPECT_EQ(ads->owner, t.reward);  // the panel is named: gone, its callback is dropped
  // 10 held + 14 doubled = 24, paid inside the RVClaim call, as no frame runs in between.
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 24);
  EXPECT_EQ(SaveManager::DiamondsToGive(), 0);
  EXPECT_FALSE(t.rewardContent->activeSelf());
  EXPECT_EQ(CustomEvents(), std::vector<std::string>{"custom 6 1"});
}

TEST_F(RewardPanelTest, VideoClosedEarlyOrMissingChangesNothing) {
  ads->pays = false;
  t.reward->RVClaim();
  world().Destroy(*ads);  // no ad service: "no video"
  // Lets the frame pass after the destroy, so the second claim finds no ad service. The ads
  // pointer must not be used from here on.
  Frames(1);
  t.reward->RVClaim();
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 10);
  // Both failed tries keep the 7 pending and the panel open, so the reward can still be claimed.
  EXPECT_EQ(SaveManager::DiamondsToGive(), 7);
  EXPECT_TRUE(t.rewardContent->activeSelf());
  EXPECT_TRUE(CustomEvents().empty());
}

TEST_F(CurrencyTest, NoPendingRewardKeepsThePanelHidden) {
  TestLevel t = Level();
  Frames(1);
  EXPECT_FALSE(t.rewardContent->activeSelf());
  EXPECT_FLOAT_EQ(time().timeScale, 1.0f);
}

}  // namespace
}  // namespace mf::test
