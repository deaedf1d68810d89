// The kit settings panel: the version text, the developer double tap, the canvas match and
// the language button.
#include <gtest/gtest.h>

#include "kit/FlagView.h"
#include "kit/SettingManager.h"
#include "platform/ads/MediationDebuggerPanel.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "tests/kit/KitFixture.h"

namespace mf::test {
namespace {

// Builds a small settings panel by hand under the kit root and drives it through its real buttons.
// Each fixture case relaunches the engine, sets what the panel reads from outside (screen size,
// language tables, stored language), and only then calls MakePanel, whose work is partly checked
// before a frame has run. The scaler pointer belongs to the panel built last, so it must not be
// used across a relaunch.
class SettingManagerTest : public KitTest {
 protected:
  /// The panel under the kit root, as the boot scene places it.
  SettingManager& MakePanel(TestKit& k) {
    // The components and the panel's fields are all wired between BeginBuild and EndBuild, so the
    // panel never starts half connected. By the time MakePanel returns it has set the canvas match
    // and registered with the root.
    world().BeginBuild();
    Entity& canvas = world().CreateEntity("KitPanel", &k.root->entity());
    canvas.AddComponent<Canvas>();
    scaler = &canvas.AddComponent<CanvasScaler>();
    Entity& content = world().CreateEntity("Content", &canvas);
    content.AddComponent<RectTransform>();
    content.SetActive(false);
    auto button = [&](const char* name, Entity& parent) -> Button& {
      Entity& b = world().CreateEntity(name, &parent);
      b.AddComponent<RectTransform>();
      return b.AddComponent<Button>();
    };
    auto& panel = canvas.AddComponent<SettingManager>();
    panel.content = &content;
    panel.bClose = &button("Close", content);
    panel.bCloseBlackBG = &button("BlackBG", content);
    panel.bDataPrivacy = &button("Privacy", content);
    Entity& row = world().CreateEntity("PanelBts", &content);
    panel.panelBts = &row;
    panel.bLang = &button("Lang", row);
    panel.bLang->entity().AddComponent<FlagView>();
    Button& version = button("Version", content);
    panel.tVersion = &version.entity().AddComponent<Text>();
    panel.bVersion = &version;
    world().EndBuild({&canvas});
    return panel;
  }
  size_t Debuggers() { return world().FindAll<MediationDebuggerPanel>().size(); }

  CanvasScaler* scaler = nullptr;
};

TEST(SettingManagerTextTest, TheVersionShowsTheSampleInParentheses) {
  // An empty sample drops the space and the parentheses as well, leaving no trailing blank.
  EXPECT_EQ(SettingManager::VersionText("1.4", "3-UpgradeTier"), "v1.4  sdk2.1.0 (3-UpgradeTier)");
  EXPECT_EQ(SettingManager::VersionText("1.4", ""), "v1.4  sdk2.1.0");
}

TEST_F(SettingManagerTest, TwoVersionTapsWithinATenthOfTheLimitOpenTheDebugger) {
  struct Case {
    double gap;
    size_t debuggers;
  };
  // A gap of 0.29 s counts as a double tap, while 0.3 s already does not.
  for (const Case c : {Case{0.29, 1}, Case{0.3, 0}, Case{1.0, 0}}) {
    // A fresh engine per case keeps a debugger opened by the first one out of the later counts.
    Relaunch();
    TestKit k = MakeFullKit();
    SettingManager& panel = MakePanel(k);
    Frames(1);
    panel.Show();
    // The clock is written directly and no frame runs between the taps, so the gap is the case's
    // own and not a multiple of a frame.
    time().time = 5.0;
    panel.bVersion->Click();
    time().time = 5.0 + c.gap;
    panel.bVersion->Click();
    EXPECT_EQ(Debuggers(), c.debuggers) << "taps " << c.gap << " s apart";
  }
}

TEST_F(SettingManagerTest, TheCanvasMatchFollowsTheScreenShape) {
  struct Case {
    int width, height;
    float match;
  };
  // Only the wide screen gets 0.69; a square one is treated like a portrait one.
  for (const Case c : {Case{1080, 1920, 0.0f}, Case{1920, 1080, 0.69f}, Case{1000, 1000, 0.0f}}) {
    Relaunch();
    engine_->Find<DeviceInfo>()->SetScreenSize(c.width, c.height);
    TestKit k = MakeFullKit();
    MakePanel(k);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.width << " x " << c.height;
  }
}

TEST_F(SettingManagerTest, TheLanguageButtonShowsWithTwoLanguagesAndCyclesThem) {
  for (size_t count : {size_t(1), size_t(3)}) {
    Relaunch();
    TestKit k = MakeFullKit();
    std::vector<LanguageTable> tables;
    for (const char* code : {"EN", "FR", "DE"}) {
      // Takes the first `count` codes: one gives EN alone, three give EN, FR and DE.
      if (tables.size() == count) break;
      LanguageTable t;
      t.code = code;
      t.flag = LanguageFlag{true, {Color{0, 0, 1, 1}, Color{1, 1, 1, 1}, Color{1, 0, 0, 1}}, std::nullopt};
      tables.push_back(t);
    }
    k.i18n->SetTables(std::move(tables));
    // Starting from a stored EN makes the click below predictable: the next table in order is FR.
    store().SetString("LANGUAGE1", "EN");
    SettingManager& panel = MakePanel(k);
    EXPECT_EQ(k.root->settingManager.get(), &panel);
    Frames(1);
    const bool shown = count > 1;
    EXPECT_EQ(panel.bLang->entity().activeSelf(), shown);
    EXPECT_EQ(panel.panelBts->activeSelf(), shown);
    // With one language the button is hidden, so there is nothing to click.
    if (!shown) continue;
    panel.Show();
    FlagView* flag = panel.bLang->GetComponent<FlagView>();
    EXPECT_EQ(flag->parts().size(), 3u);
    panel.bLang->Click();
    EXPECT_EQ(k.i18n->GetLanguage(), "FR");
    // Still three parts, one per colour: the new flag replaces the old parts, where appending
    // would give six.
    EXPECT_EQ(flag->parts().size(), 3u);
    EXPECT_TRUE(panel.content->activeSelf());
    panel.bCloseBlackBG->Click();
    EXPECT_FALSE(panel.content->activeSelf());
  }
}

}  // namespace
}  // namespace mf::test
