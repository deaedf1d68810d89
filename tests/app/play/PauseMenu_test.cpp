/*
 * Drives the pause menu without a window. Labels are looked up in the layer the menu draws, their
 * centres are fed back as pointer presses and releases, and the returned action, the page and the
 * showing state are compared. The menu only reports what was chosen, so no test needs a running
 * game. Lookup and press must use the same window size, and the menu must be open before a label
 * can be found.
 */
#include "app/play/PauseMenu.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"

namespace mf {
namespace {

constexpr float kW = 540, kH = 960;
using Action = PauseMenu::Action;
using Page = PauseMenu::Page;

// The centre of the drawn label `text`: the buttons are found the way a player finds them.
std::optional<Vec2> Find(const PauseMenu& menu, const std::string& text, const PauseMenu::Switches& s = {}) {
  // The text must match whole, and the first match wins. The null translator gives the built-in
  // English labels that the tests name.
  for (const gfx::UiItem& item : menu.Layer(kW, kH, s, nullptr).items)
    if (const auto* t = std::get_if<gfx::UiText>(&item); t && t->text == text)
      return Vec2(t->rect.x + t->rect.w / 2, t->rect.y + t->rect.h / 2);
  return std::nullopt;
}

Action Click(PauseMenu& menu, const std::string& label) {
  const std::optional<Vec2> at = Find(menu, label);
  EXPECT_TRUE(at) << label;
  // A missing label has already been recorded as a failure. Returning here avoids reading the
  // empty optional, and the None alone could pass for a valid answer, as "Options" gives.
  if (!at) return Action::None;
  menu.PointerDown(*at, kW, kH);
  return menu.PointerUp(*at, kW, kH);
}

// Escape depends on the state: closed, it opens the menu (None); on the settings page, it goes
// back to the main page (None); on the main page, it closes the menu (Resume).
TEST(PauseMenu, EscapeOpensClosesAndLeavesTheSettingsPage) {
  PauseMenu menu;
  EXPECT_EQ(menu.Escape(), Action::None);
  EXPECT_TRUE(menu.showing());
  EXPECT_EQ(Click(menu, "Options"), Action::None);
  EXPECT_EQ(menu.page(), Page::Settings);
  EXPECT_EQ(menu.Escape(), Action::None);  // back, still paused
  EXPECT_TRUE(menu.showing());
  EXPECT_EQ(menu.page(), Page::Main);
  EXPECT_EQ(menu.Escape(), Action::Resume);
  EXPECT_FALSE(menu.showing());
  menu.Open();
  EXPECT_EQ(menu.page(), Page::Main);
}

TEST(PauseMenu, EveryButtonAnswersItsAction) {
  struct Case {
    const char* label;
    bool onSettingsPage;
    Action action;
    bool showingAfter;
    Page pageAfter;
  };
  // The two page changes, "Options" and "Back", are handled inside the menu and answer None. The
  // three switches report a toggle and stay on their page; "Resume" and "Quit" close the menu.
  const Case cases[] = {
      {"Resume", false, Action::Resume, false, Page::Main},
      {"Quit", false, Action::Quit, false, Page::Main},
      {"Options", false, Action::None, true, Page::Settings},
      {"Sound", true, Action::ToggleSound, true, Page::Settings},
      {"Vibration (controller)", true, Action::ToggleVibration, true, Page::Settings},
      {"Pause when away", true, Action::ToggleFocusPause, true, Page::Settings},
      {"Back", true, Action::None, true, Page::Main},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new menu for each row, because some rows close it or leave it on the settings page.
    PauseMenu menu;
    menu.Open();
    if (c.onSettingsPage) Click(menu, "Options");
    EXPECT_EQ(Click(menu, c.label), c.action);
    EXPECT_EQ(menu.showing(), c.showingAfter);
    EXPECT_EQ(menu.page(), c.pageAfter);
  }
}

TEST(PauseMenu, AClickCountsOnlyWhereItWentDownAndWhileShowing) {
  PauseMenu menu;
  // The menu is opened before the lookup because a closed one draws no labels and Find would
  // return nothing to dereference. The lookup of "Quit" below relies on this Open too.
  const auto resume = [&] {
    menu.Open();
    return *Find(menu, "Resume");
  }();
  const Vec2 quit = *Find(menu, "Quit");
  menu.PointerDown(resume, kW, kH);
  EXPECT_EQ(menu.PointerUp(quit, kW, kH), Action::None);  // slid off onto another button
  menu.PointerDown({1, 1}, kW, kH);
  EXPECT_EQ(menu.PointerUp({1, 1}, kW, kH), Action::None);  // the veil, not a button
  EXPECT_EQ(menu.PointerUp(resume, kW, kH), Action::None);  // a release without its press
  EXPECT_TRUE(menu.showing());
  menu.Close();
  // The position was found while the menu was open, so this presses where the button used to be.
  menu.PointerDown(resume, kW, kH);
  EXPECT_EQ(menu.PointerUp(resume, kW, kH), Action::None);  // closed: nothing to press
}

TEST(PauseMenu, DrawsTheHeldButtonPressedAndEachSwitchState) {
  PauseMenu menu;
  EXPECT_TRUE(menu.Layer(kW, kH, {}, nullptr).items.empty());
  menu.Open();
  menu.PointerDown(*Find(menu, "Resume"), kW, kH);
  int pressed = 0;
  for (const gfx::UiItem& item : menu.Layer(kW, kH, {}, nullptr).items)
    if (const auto* i = std::get_if<gfx::UiImage>(&item); i && i->pressed) ++pressed;
  EXPECT_EQ(pressed, 1);
  // Released in the corner, the press ends without resuming, so the menu is still open for the
  // click on "Options".
  menu.PointerUp({1, 1}, kW, kH);
  Click(menu, "Options");
  // The labels are expected in the order of these three values. With the single ON in the middle,
  // a state drawn at the wrong switch changes the list.
  const PauseMenu::Switches switches{false, true, false};
  std::vector<std::string> states;
  for (const gfx::UiItem& item : menu.Layer(kW, kH, switches, nullptr).items)
    if (const auto* t = std::get_if<gfx::UiText>(&item); t && (t->text == "ON" || t->text == "OFF"))
      states.push_back(t->text);
  EXPECT_EQ(states, (std::vector<std::string>{"OFF", "ON", "OFF"}));
  // Texts come through the language tables, with the fall-back for what they lack.
  const auto german = [](const std::string& key, const std::string& fallback) {
    // Only this key is translated; the others return their fallback, as a table with gaps would.
    return key == "pause.back" ? std::string("Zurück") : fallback;
  };
  bool translated = false;
  // The settings page is still open from the click above, and that is where "Back" is drawn.
  for (const gfx::UiItem& item : menu.Layer(kW, kH, switches, german).items)
    if (const auto* t = std::get_if<gfx::UiText>(&item); t && t->text == "Zurück") translated = true;
  EXPECT_TRUE(translated);
}

TEST(PauseMenu, ButtonsStayInsideSmallAndWideWindows) {
  for (const auto& [w, h] : {std::pair{540.0f, 960.0f}, {320.0f, 240.0f}, {1920.0f, 1080.0f}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    PauseMenu menu;
    menu.Open();
    for (const gfx::UiItem& item : menu.Layer(w, h, {}, nullptr).items) {
      // Each item must be an image or a text: std::get throws on another kind, which fails the
      // test.
      const gfx::UiRect r = std::holds_alternative<gfx::UiImage>(item) ? std::get<gfx::UiImage>(item).rect
                                                                       : std::get<gfx::UiText>(item).rect;
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      // The small slack allows for float rounding when position and size are added.
      EXPECT_LE(r.x + r.w, w + 0.01f);
      EXPECT_LE(r.y + r.h, h + 0.01f);
    }
  }
}

TEST(PauseMenu, FocusPauseIsOnUntilStoredOff) {
  Log log;
  PreferenceStore store(log);
  // Nothing is stored under the key yet, so this reads the default.
  EXPECT_TRUE(PauseMenu::FocusPause(store));
  store.SetInt(PauseMenu::kFocusPauseKey, 0);
  EXPECT_FALSE(PauseMenu::FocusPause(store));
  store.SetInt(PauseMenu::kFocusPauseKey, 1);
  EXPECT_TRUE(PauseMenu::FocusPause(store));
}

}  // namespace
}  // namespace mf
