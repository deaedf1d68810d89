// The sound and vibration switches with their markers, the rate-limited haptic tap, the
// debug panel and the development-only buttons.
#include <gtest/gtest.h>

#include <vector>

#include "game/settings/DebugCanvas.h"
#include "game/settings/DeveloperOnly.h"
#include "game/settings/HapticsController.h"
#include "game/settings/SettingToggleCanvas.h"
#include "game/settings/SettingsCanvas.h"
#include "game/core/SaveManager.h"
#include "kit/SettingManager.h"
#include "platform/scene/AudioSystem.h"
#include "platform/services/LocalHaptics.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

// Runs the settings components on a live engine and compares three places: the stored keys, the
// services they steer (audio volume and haptics) and the marker entities in the scene. Helpers
// build a small scene between BeginBuild and EndBuild, then a test calls the public toggles and
// reads the results, with or without running a frame first. Start() relaunches the engine but
// keeps the stored values, so a table case writes the key it depends on again before it builds its
// panel. The last tests cover the debug panel, which gives currency through the level's own
// panels.
class SettingsTest : public GameTest {
 protected:
  struct Panel {
    SettingsCanvas* settings = nullptr;
    SettingToggleCanvas* toggles = nullptr;
    Entity* soundOff = nullptr;
    Entity* vibrationOff = nullptr;
  };
  // Both components share one root with the markers as children. The marker pointers are set
  // before EndBuild, because the components wake there and apply the stored settings at once.
  Panel MakePanel() {
    Panel p;
    world().BeginBuild();
    Entity& root = world().CreateEntity("Settings");
    p.settings = &root.AddComponent<SettingsCanvas>();
    p.toggles = &root.AddComponent<SettingToggleCanvas>();
    p.soundOff = &world().CreateEntity("SoundOff", &root);
    p.vibrationOff = &world().CreateEntity("VibrationOff", &root);
    p.toggles->soundDisabledImg = p.soundOff;
    p.toggles->vibrationDisabledImg = p.vibrationOff;
    world().EndBuild({&root});
    return p;
  }
  HapticsController& MakeHaptics(float cooldown = 0.1f) {
    world().BeginBuild();
    Entity& e = world().CreateEntity("Haptics");
    auto& h = e.AddComponent<HapticsController>();
    h.cooldown = cooldown;
    world().EndBuild({&e});
    return h;
  }
  // Tests need the implementation that counts taps, so the engine must have registered
  // LocalHaptics as its Haptics service; with another one the cast gives null.
  LocalHaptics& haptics() { return *dynamic_cast<LocalHaptics*>(engine_->Find<Haptics>()); }
  float volume() { return engine_->Find<AudioSystem>()->volume(); }
};

struct SoundCase {
  const char* label;
  int stored;   // "SoundDisabled" before the level
  int toggles;
  int storedAfter;
  // Also decides the marker: an expected volume of 0 means the sound-off marker must be showing.
  float volume;
};

// Any stored value other than 0 reads as off, and a toggle turns off into exactly 0. With 7 stored
// the volume is 0 and the 7 stays as it is; one toggle then writes 0 and the volume returns to 1.
TEST_F(SettingsTest, SoundFollowsTheStoreAndItsToggle) {
  for (const SoundCase c : {SoundCase{"on", 0, 0, 0, 1.0f}, {"off", 1, 0, 1, 0.0f}, {"toggled once", 0, 1, 1, 0.0f},
                            {"toggled twice", 0, 2, 0, 1.0f}, {"odd value counts as off", 7, 0, 7, 0.0f},
                            {"odd value toggles on", 7, 1, 0, 1.0f}}) {
    SCOPED_TRACE(c.label);
    Start();
    SaveManager::SetSoundDisabled(c.stored);
    Panel p = MakePanel();
    Frames(1);
    for (int i = 0; i < c.toggles; ++i) p.toggles->ToggleSound();
    EXPECT_EQ(SaveManager::SoundDisabled(), c.storedAfter);
    EXPECT_FLOAT_EQ(volume(), c.volume);
    EXPECT_EQ(p.soundOff->activeSelf(), c.volume == 0.0f);
    EXPECT_FALSE(p.vibrationOff->activeSelf());
  }
}

// The settings must be applied while the components wake. If that waited for the first update, a
// muted game could sound for a frame.
TEST_F(SettingsTest, StoredSettingsHoldBeforeTheFirstFrame) {
  SaveManager::SetSoundDisabled(1);
  SaveManager::SetVibrationDisabled(1);
  MakePanel();  // woken, no frame yet
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_FALSE(haptics().IsEnabled());
}

TEST_F(SettingsTest, VibrationSwitchesTheHapticsServiceAndItsMarker) {
  Panel p = MakePanel();
  Frames(1);
  EXPECT_TRUE(haptics().IsEnabled());
  p.toggles->ToggleVibration();
  EXPECT_EQ(SaveManager::VibrationDisabled(), 1);
  EXPECT_FALSE(haptics().IsEnabled());
  EXPECT_TRUE(p.vibrationOff->activeSelf());
  // Both components flip the same stored key, so this call undoes the toggle above, and the marker
  // follows although the call went to the other component.
  p.settings->ToggleVibrations();
  EXPECT_TRUE(haptics().IsEnabled());
  EXPECT_FALSE(p.vibrationOff->activeSelf());
}

TEST_F(SettingsTest, OpeningTheKitPanelWithoutAKitAppliesTheSettings) {
  Panel p = MakePanel();
  Frames(1);
  // The key is written directly, with no toggle call, so the volume and marker below show that
  // OpenGDPR reads the store again.
  SaveManager::SetSoundDisabled(1);
  p.settings->OpenGDPR();
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_TRUE(p.soundOff->activeSelf());
  EXPECT_TRUE(ErrorLines().empty());
}

// The panel flag is read only when root is true, so a panel without a kit is not a case.
struct KitPanelCase {
  const char* label;
  bool root, panel;  // the kit root, its settings panel below it
};

TEST_F(SettingsTest, OpeningTheKitPanelOpensItWhereTheKitHasOneAndSkipsWhatIsMissing) {
  for (const KitPanelCase c : {KitPanelCase{"kit and panel", true, true}, {"kit without panel", true, false},
                               {"no kit", false, false}}) {
    SCOPED_TRACE(c.label);
    Start();
    Entity* content = nullptr;
    Entity* row = nullptr;
    if (c.root) {
      VelmManager& kit = MakeKit();
      if (c.panel) {
        world().BeginBuild();
        Entity& canvas = world().CreateEntity("KitPanel", &kit.entity());
        content = &world().CreateEntity("Content", &canvas);
        // Content and row start hidden, so finding them active later can only come from the
        // opening.
        content->SetActive(false);
        row = &world().CreateEntity("PanelBts", content);
        row->SetActive(false);
        auto& panel = canvas.AddComponent<SettingManager>();
        panel.content = content;
        panel.panelBts = row;
        world().EndBuild({&canvas});
      }
    }
    Panel p = MakePanel();
    Frames(1);
    SaveManager::SetVibrationDisabled(1);
    p.settings->OpenGDPR();
    // Stays null in the cases without a panel; those check only that the settings were applied and
    // that nothing was logged as an error.
    if (content) {
      EXPECT_TRUE(content->activeSelf());
      EXPECT_TRUE(row->activeSelf());
    }
    EXPECT_TRUE(p.vibrationOff->activeSelf());  // the settings are applied again either way
    EXPECT_TRUE(ErrorLines().empty());
  }
}

// Negative, so it cannot be mistaken for one of the clock times in the table.
constexpr double kAtStamp = -1;  // a call at exactly the controller's stamp

struct TapCase {
  const char* label;
  std::vector<double> calls;  // game-clock times of the Light() calls, or kAtStamp
  bool vibration;
  size_t felt;
  double stampAfter;
};

// An accepted call moves the stamp to its own time plus the cooldown, and a call before the stamp
// is dropped. Calls at 1.0 and 1.05 give one tap and a stamp of 1.1; a call exactly at the stamp
// is accepted. With vibration off the calls at 1.0 and 1.2 still move the stamp to 1.3, but
// nothing is felt.
TEST_F(SettingsTest, LightTapsAreRateLimitedOnTheGameClock) {
  for (const TapCase& c : {TapCase{"0.05 apart", {1.0, 1.05}, true, 1, 1.1},
                          {"exactly at the stamp", {1.0, kAtStamp}, true, 2, 1.2},
                          {"frozen clock", {2.0, 2.0, 2.0}, true, 1, 2.1},
                          {"first tap of a new controller", {0.0}, true, 1, 0.1},
                          {"vibration off still advances", {1.0, 1.05, 1.2}, false, 0, 1.3}}) {
    SCOPED_TRACE(c.label);
    Start();
    SaveManager::SetVibrationDisabled(c.vibration ? 0 : 1);
    MakePanel();
    HapticsController& h = MakeHaptics(0.1f);
    for (double t : c.calls) {
      // The stamp is read back from the controller because the cooldown is a float: 1.0 plus 0.1f
      // is not exactly 1.1, so a literal would miss the boundary.
      time().time = t == kAtStamp ? h.stamp() : t;
      h.Light();
    }
    EXPECT_EQ(haptics().Count(), c.felt);
    EXPECT_NEAR(h.stamp(), c.stampAfter, 1e-6);
  }
}

TEST_F(SettingsTest, TapsComeFasterInRealTimeWhileTheGameIsSpedUp) {
  HapticsController& h = MakeHaptics(0.1f);
  TimeScaleSeam::Set(time(), 3);
  for (int i = 0; i < 60; ++i) {  // one second of real time
    Frames(1);
    h.Light();
  }
  // 0.1 s of game clock passes in 2 frames at triple speed (3 where the float cooldown lands
  // just past the exact clock), against 6 frames at normal speed.
  EXPECT_GE(haptics().Count(), 20u);
}

class DebugPanelTest : public GameTest {};

TEST_F(DebugPanelTest, ShowsTheTierAndGivesCurrencyThroughThePanels) {
  MakeKit();
  // Marks the level as already begun, so building it keeps the stored gold instead of granting the
  // starting amount.
  SaveManager::SetGoldResetDone(1);
  UpgradeCostObj& costs = Costs();
  DebugCanvas* debug = nullptr;
  TestLevel t = MakeLevel(costs, List({1.0f}), 1000000, [&](TestLevel& level) {
    debug = &level.canvas->AddComponent<DebugCanvas>();
    debug->upgradeTiertext = &world().CreateEntity("Tier", level.canvas).AddComponent<Text>();
    debug->upgradeCostObj = &costs;
  });
  Frames(1);
  const int tier = costs.TotalBaseUpgradeLevels();
  EXPECT_EQ(debug->upgradeTiertext->text, "upgrade tier level: " + std::to_string(tier));
  SaveManager::SetIncomeLevel(SaveManager::IncomeLevel() + 3);  // a purchase writes both
  SaveManager::SetTotalBaseLevels(SaveManager::TotalBaseLevels() + 3);
  // If the tier had not changed, the text check below would pass even when the label is never
  // refreshed.
  ASSERT_NE(costs.TotalBaseUpgradeLevels(), tier);
  Frames(1);
  EXPECT_EQ(debug->upgradeTiertext->text, "upgrade tier level: " + std::to_string(costs.TotalBaseUpgradeLevels()));

  DebugCanvas::ShowNormalEnemyStage("Waves A");
  EXPECT_EQ(debug->normalEnemyStageText, nullptr);  // a panel without the label is skipped
  // The label is attached after the panel woke, so the static call has to find the live panel and
  // read its field at the time of the call.
  debug->eliteEnemyStageText = &world().CreateEntity("Elite", t.canvas).AddComponent<Text>();
  DebugCanvas::ShowEliteEnemyStage("Waves B");
  EXPECT_EQ(debug->eliteEnemyStageText->text, "elite enemy: Waves B");

  const int gold = SaveManager::Gold(), diamonds = SaveManager::CurrentDiamonds();
  const int progress = SaveManager::CurrentStageProgress();
  debug->AddGold();
  debug->AddGem();
  // Gold given here counts as earned: the same 100000 also goes to the stage progress. Diamonds
  // have no such second effect.
  EXPECT_EQ(SaveManager::Gold(), gold + 100000);
  EXPECT_EQ(SaveManager::CurrentStageProgress(), progress + 100000);
  EXPECT_EQ(SaveManager::CurrentDiamonds(), diamonds + 1000);
}

TEST_F(DebugPanelTest, DevelopmentToolsShowOnlyInADeveloperRun) {
  for (const bool developer : {false, true}) {
    SCOPED_TRACE(developer);
    // The engine is built by hand because developerRun belongs to the config it is constructed
    // with. The old engine is destroyed first, so the two never exist side by side.
    engine_.reset();
    EngineConfig cfg;
    cfg.dataDir = dir_ / "data";
    cfg.assetsDir = dir_ / "assets";
    cfg.seed = kSeed;
    cfg.developerRun = developer;
    engine_ = std::make_unique<Engine>(cfg);
    world().BeginBuild();
    Entity& panel = world().CreateEntity("Debug");
    Entity& buttons = world().CreateEntity("FreeCurrency", &panel);
    buttons.AddComponent<DeveloperOnly>();
    Entity& button = world().CreateEntity("AddGold", &buttons);
    world().EndBuild({&panel});
    Frames(1);
    EXPECT_EQ(buttons.activeInHierarchy(), developer);
    EXPECT_EQ(button.activeInHierarchy(), developer);  // hidden while waking, its children stay asleep
    // The component hides its own entity and what is below it, never its parent.
    EXPECT_TRUE(panel.activeInHierarchy());
  }
}

}  // namespace
}  // namespace mf::test
