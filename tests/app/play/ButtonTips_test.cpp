// Tips of the main buttons: the mouse rests to see one; a finger's long press shows it and
// never presses the button, while its taps and drags reach the game as before.
#include "app/play/ButtonTips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mf {
namespace {

const std::vector<ButtonTips::Target> kButtons = {{{0, 0, 100, 50}, 7}};
const ButtonTips::TextOf kText = [](int id) { return "tip " + std::to_string(id); };
constexpr Vec2 kOn{50, 25}, kOff{300, 300};

struct Step {
  double at;
  ButtonTips::Pointer pointer;
};

ButtonTips::Pointer Mouse(Vec2 p, bool down = false, bool held = false, bool up = false) {
  return {p, down, held, up, false};
}
ButtonTips::Pointer Finger(Vec2 p, bool down = false, bool held = false, bool up = false) {
  return {p, down, held, up, true};
}

TEST(ButtonTips, TheMouseRestsOnAButtonToSeeItsTipAndPressesAtOnce) {
  ButtonTips tips;
  EXPECT_FALSE(tips.Frame(0.0, Mouse(kOn), kButtons, kText).down);
  EXPECT_EQ(tips.Showing(), nullptr);
  tips.Frame(ButtonTips::kHoverSeconds + 0.01, Mouse(kOn), kButtons, kText);
  ASSERT_NE(tips.Showing(), nullptr);
  EXPECT_EQ(*tips.Showing(), "tip 7");
  EXPECT_TRUE(tips.Layer(540, 960).has_value());
  const ButtonTips::Feed press = tips.Frame(1.0, Mouse(kOn, true, true), kButtons, kText);
  EXPECT_TRUE(press.down);  // no delay for the mouse
  EXPECT_EQ(tips.Showing(), nullptr);
  EXPECT_TRUE(tips.Frame(1.1, Mouse(kOn, false, false, true), kButtons, kText).up);
  tips.Frame(3.0, Mouse(kOn), kButtons, kText);
  EXPECT_EQ(tips.Showing(), nullptr);  // a clicked button keeps quiet while the mouse stays on it
  tips.Frame(3.1, Mouse(kOff), kButtons, kText);
  tips.Frame(5.0, Mouse(kOff), kButtons, kText);
  EXPECT_EQ(tips.Showing(), nullptr);  // nothing to explain off the buttons
  tips.Frame(5.1, Mouse(kOn), kButtons, kText);
  tips.Frame(5.1 + ButtonTips::kHoverSeconds + 0.01, Mouse(kOn), kButtons, kText);
  EXPECT_NE(tips.Showing(), nullptr);  // back on it after leaving: it explains again
}

TEST(ButtonTips, AFingerTapsDragsOrLongPressesWithoutTheLongPressReachingTheButton) {
  const double longPress = ButtonTips::kLongPressSeconds + 0.05;
  const struct {
    const char* what;
    std::vector<Step> steps;
    int downs, ups;  // what the game got
    bool tipShown;
  } cases[] = {
      {"a tap on a button", {{0.0, Finger(kOn, true, true)}, {0.1, Finger(kOn, false, false, true)}, {0.12, Finger(kOn)}}, 1, 1,
       false},
      {"a long press on a button",
       {{0.0, Finger(kOn, true, true)}, {longPress, Finger(kOn, false, true)}, {longPress + 0.5, Finger(kOn, false, false, true)},
        {longPress + 0.6, Finger(kOn)}},
       0, 0, true},
      {"a drag starting on a button", {{0.0, Finger(kOn, true, true)}, {0.1, Finger({80, 60}, false, true)},
        {longPress, Finger({90, 90}, false, true)}, {longPress + 0.1, Finger({90, 90}, false, false, true)}}, 1, 1, false},
      {"a press off the buttons", {{0.0, Finger(kOff, true, true)}, {longPress, Finger(kOff, false, true)},
        {longPress + 0.1, Finger(kOff, false, false, true)}}, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonTips tips;
    int downs = 0, ups = 0;
    bool shown = false;
    Vec2 downAt{-1, -1};
    for (const Step& s : c.steps) {
      const ButtonTips::Feed f = tips.Frame(s.at, s.pointer, kButtons, kText);
      downs += f.down;
      ups += f.up;
      if (f.down) downAt = f.downAt;
      shown = shown || tips.Showing() != nullptr;
    }
    EXPECT_EQ(downs, c.downs);
    EXPECT_EQ(ups, c.ups);
    EXPECT_EQ(shown, c.tipShown);
    if (c.downs > 0) {
      EXPECT_EQ(downAt, c.steps.front().pointer.at);  // a late press lands where it began
    }
  }
}

}  // namespace
}  // namespace mf
