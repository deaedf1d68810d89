// A counter on a canvas of its own inside the HUD's canvas, and a panel on another root
// canvas over the same place: which is drawn and touched on top.
#include <string>
#include <vector>

#include "tests/platform/ui/UIFixture.h"

namespace mf::test {
namespace {

constexpr Vec2 kCentre{540, 960};

class NestedCanvasTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Entity& hud = MakeCanvas("HUD", 0);
    counterEntity = &MakeElement(hud, "Counter", Vec2(0.5f), Vec2(0, 0), Vec2(200, 100));
    counterEntity->AddComponent<Image>().color = Color{1, 0, 0, 1};
    counter = &counterEntity->AddComponent<Canvas>();
    counter->sortingOrder = 1;
    Entity& label = MakeElement(*counterEntity, "Value", Vec2(0, 0.5f), Vec2(20, 0), Vec2(40, 40));
    label.AddComponent<Text>().SetText("12");
    panelEntity = &MakeCanvas("Panel", 3);
    MakeElement(*panelEntity, "Cover", Vec2(0.5f), Vec2(0, 0), Vec2(400, 400)).AddComponent<Image>();
    panel = panelEntity->GetComponent<Canvas>();
  }
  /// The name of the topmost element at the counter's centre.
  std::string Top() {
    Entity* e = ui().HitTarget(kCentre);
    return e ? e->name() : "";
  }
  /// The sortingOrder of each drawn layer, back to front.
  std::vector<int> Orders() {
    std::vector<int> out;
    for (const UICanvasDraw& d : ui().DrawList()) out.push_back(d.sortingOrder);
    return out;
  }

  Entity* counterEntity = nullptr;
  Canvas* counter = nullptr;
  Entity* panelEntity = nullptr;
  Canvas* panel = nullptr;
};

TEST_F(NestedCanvasTest, OverridingCanvasIsALayerAtItsOwnOrder) {
  struct Case {
    bool overrideSorting;
    int counterOrder, panelOrder;
    const char* top;
    std::vector<int> layers;  // back to front
  };
  const std::vector<Case> cases = {
      {false, 5, 3, "Cover", {0, 3}},          // part of the HUD, whatever its own order
      {true, 5, 3, "Counter", {0, 3, 5}},      // its own layer, over the panel
      {true, 1, 3, "Cover", {0, 1, 3}},        // its own layer, under the panel
      {true, 3, 3, "Cover", {0, 3, 3}},        // equal orders: scene order, the panel comes later
      {true, -1, 3, "Cover", {-1, 0, 3}},      // even under its outer canvas
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.counterOrder) + (c.overrideSorting ? " override" : " inherit"));
    counter->overrideSorting = c.overrideSorting;  // plain field writes, seen by the next query
    counter->sortingOrder = c.counterOrder;
    panel->sortingOrder = c.panelOrder;
    EXPECT_EQ(Top(), c.top);
    EXPECT_EQ(Orders(), c.layers);
    // Laid out in its place under the HUD either way.
    EXPECT_EQ(*ui().ScreenRect(*counterEntity), (Rect{{440, 910}, {640, 1010}}));
    EXPECT_EQ(ui().ScreenRect(*counterEntity->FindChild("Value"))->center(), Vec2(460, 960));
  }
}

TEST_F(NestedCanvasTest, ReorderingBackAndForthPressesTheTopButton) {
  counter->overrideSorting = true;
  int counterClicks = 0, coverClicks = 0, downs = 0;
  Button& counterButton = counterEntity->AddComponent<Button>();
  counterButton.onClick.Add([&] { ++counterClicks; });
  Button& cover = MakeButton(*panelEntity, "Close", Vec2(0, 0), Vec2(400, 400), &downs, &coverClicks);
  for (int round = 0; round < 2; ++round) {  // open and close the panel twice
    counter->sortingOrder = 5;
    Press(kCentre);
    Release(kCentre);
    EXPECT_EQ(counterClicks, round + 1);
    EXPECT_EQ(coverClicks, round);
    counter->sortingOrder = 1;
    EXPECT_EQ(ui().HitTest(kCentre), &cover);
    Press(kCentre);
    Release(kCentre);
    EXPECT_EQ(coverClicks, round + 1);
  }
}

TEST_F(NestedCanvasTest, FollowsTheOuterScaleAndGoesWithItsEntity) {
  counter->overrideSorting = true;
  SetScreen(540, 960);  // the HUD's scaler halves everything, the counter's layer too
  EXPECT_EQ(*ui().ScreenRect(*counterEntity), (Rect{{220, 455}, {320, 505}}));
  const auto draw = ui().DrawList();
  ASSERT_EQ(draw.size(), 3u);
  ASSERT_EQ(draw[1].items.size(), 2u);  // the counter's image and label
  EXPECT_FLOAT_EQ(draw[1].items[1].fontSize, 24);
  counterEntity->SetActive(false);
  EXPECT_EQ(Orders(), (std::vector<int>{0, 3}));
  EXPECT_FALSE(ui().ScreenRect(*counterEntity));
  counterEntity->SetActive(true);
  counter->SetEnabled(false);  // a disabled canvas is an ordinary element again
  EXPECT_EQ(Orders(), (std::vector<int>{0, 3}));
  EXPECT_TRUE(ui().ScreenRect(*counterEntity));
}

}  // namespace
}  // namespace mf::test
