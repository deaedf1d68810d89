// The shipped panels: a purchase at its maximum shows its badge, and only then; an open
// panel covers the buttons of the level behind it.
#include <gtest/gtest.h>

#include "game/economy/BaseUpgradeCanvas.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/core/SaveManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

// Loads the game's own assets instead of data made by the test, and checks what the panels of
// Level001 show for stored levels that the test chooses. Levels are written to SaveManager before
// the scene is loaded, then two frames run before anything is read. Objects are found by their
// path in the scene, so renaming one in the shipped data breaks these tests. The last test asks
// the UI system which button a touch would reach, with the panel open and closed.
class ShippedPanelsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Start(true, MF_SOURCE_DIR "/assets");
  }
  // Reads the object's own switch, not whether its parents are shown. A path that finds nothing
  // fails the test by itself, so a false from a missing object cannot pass as "hidden".
  bool Shown(const char* path) {
    Entity* e = world().Find(path);
    EXPECT_NE(e, nullptr) << path;
    return e && e->activeSelf();
  }
};

TEST_F(ShippedPanelsTest, UpgradeButtonsShowTheBadgeOnlyAtTheirMaximum) {
  for (const bool maxed : {false, true}) {
    SCOPED_TRACE(maxed);
    // 999 stands for a level beyond the end of the price list, and 1 for the first level.
    SaveManager::SetEnemyUpgradeLevel(maxed ? 999 : 1);
    SaveManager::SetBaseUpgradeLevel(maxed ? 999 : 1);
    ASSERT_TRUE(world().LoadSceneNow("Level001"));
    Frames(2);
    EXPECT_EQ(Shown("UpgradePanel/Enemy/Maxed"), maxed);
    EXPECT_EQ(Shown("UpgradePanel/Base/Maxed"), maxed);
    // The summon level is not raised in either pass, so its badge stays hidden even while the
    // other two show theirs.
    EXPECT_FALSE(Shown("UpgradePanel/Summon/Maxed"));
  }
}

TEST_F(ShippedPanelsTest, BaseUpgradeRowsShowTheBadgeOnlyAtTheirMaximum) {
  SaveManager::SetCurrentLevel(3);
  SaveManager::SetIncomeLevel(999);
  ASSERT_TRUE(world().LoadSceneNow("Level001"));
  Frames(2);
  ASSERT_TRUE(BaseUpgradeCanvas::instance);
  BaseUpgradeCanvas::instance->OpenContent();
  Frames(1);
  const char* rows = "BaseUpgradePanel/Content/Window/List/Rows/";
  EXPECT_TRUE(Shown((std::string(rows) + "Income/Unlocked/Price/Maxed").c_str()));
  // Only the income level was raised, so a badge here would mean that the rows share their state.
  EXPECT_FALSE(Shown((std::string(rows) + "BaseUnit/Unlocked/Price/Maxed").c_str()));
}

// Each shipped row reads its level from the key saves have always used, so a save from before
// shows every level where it was.
TEST_F(ShippedPanelsTest, EachBaseUpgradeRowShowsTheLevelStoredUnderItsKey) {
  SaveManager::SetCurrentLevel(6);
  // Six different levels, so a row that reads a neighbour's key shows a wrong number.
  SaveManager::SetIncomeLevel(1);
  SaveManager::SetBaseUnitLevel(2);
  SaveManager::SetClickPowerLevel(3);
  SaveManager::SetGemEnemyRateLevel(4);
  SaveManager::SetEnemyRateUpLevel(5);
  SaveManager::SetEliteEnemyGemLevel(6);
  ASSERT_TRUE(world().LoadSceneNow("Level001"));
  Frames(2);
  ASSERT_TRUE(BaseUpgradeCanvas::instance);
  BaseUpgradeCanvas& panel = *BaseUpgradeCanvas::instance;
  panel.OpenContent();
  Frames(1);
  // In the same order as the levels stored above, since the loop works out the expected text from
  // the index.
  const Ref<BaseUpgradeContent>* rows[] = {&panel.incomeUpgradeSettings,      &panel.baseUnitUpgradeSettings,
                                           &panel.clickPowerUpgradeSettings,  &panel.gemEnemyRateUpgradeSettings,
                                           &panel.enemyRateUpUpgradeSettings, &panel.eliteEnemyGemUpgradeSettings};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(*rows[i]);
    // The text is one above the stored level: income is stored as 1 and shows "Lv 2", so index i
    // shows i + 2.
    EXPECT_EQ((*rows[i])->levelText->text, "Lv " + std::to_string(i + 2));
  }
  EXPECT_EQ(panel.Rows().size(), 6u);
}

TEST_F(ShippedPanelsTest, TheOpenBaseUpgradePanelTakesTheTouchesOfTheSettingsButtons) {
  SaveManager::SetCurrentLevel(3);
  ASSERT_TRUE(world().LoadSceneNow("Level001"));
  Frames(2);
  UISystem& ui = *engine_->Find<UISystem>();
  for (const char* path : {"SettingsCanvas/Panel/SoundButton", "SettingsCanvas/Panel/VibrationButton"}) {
    SCOPED_TRACE(path);
    Entity* button = world().Find(path);
    ASSERT_NE(button, nullptr);
    const Rect r = *ui.ScreenRect(*button);
    const Vec2 centre = (r.min + r.max) * 0.5f;
    // The button must be reachable first, or the miss after opening would prove nothing.
    EXPECT_EQ(ui.HitTest(centre), button->GetComponent<Button>());  // the level as it plays
    BaseUpgradeCanvas::instance->OpenContent();
    Frames(1);
    EXPECT_NE(ui.HitTest(centre), button->GetComponent<Button>());
    // Closed again so that the second button also starts with the panel out of the way.
    BaseUpgradeCanvas::instance->CloseContent();
    Frames(1);
  }
}

}  // namespace
}  // namespace mf::test
