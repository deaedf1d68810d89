#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UIFixture.h"

namespace mf::test {
namespace {

TEST(CanvasScalerTest, FactorBlendsWidthAndHeightFitInPowersOfTwo) {
  struct Case {
    float w, h, match, factor;
  };
  const std::vector<Case> cases = {
      {1080, 1920, 0, 1},     {1080, 1920, 1, 1},    {540, 960, 0, 0.5f},  {540, 960, 0.5f, 0.5f},
      {1080, 2400, 0, 1},     {1080, 2400, 1, 1.25f}, {2160, 1920, 0.5f, std::sqrt(2.0f)},
      {1080, 2400, 7, 1.25f},  // out-of-range match is clamped
  };
  CanvasScaler s;
  for (const Case& c : cases) {
    s.matchWidthOrHeight = c.match;
    EXPECT_NEAR(s.ScaleFactor(Vec2(c.w, c.h)), c.factor, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
  }
  s.referenceResolution = Vec2(0, 1920);  // broken data scales nothing instead of dividing by zero
  EXPECT_EQ(s.ScaleFactor(Vec2(540, 960)), 1);
}

TEST(ImageTest, FillAmountStaysWithinZeroAndOne) {
  const std::vector<std::pair<float, float>> cases = {
      {1.7f, 1}, {0.25f, 0.25f}, {-3, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 1}};
  Image image;
  for (auto [in, out] : cases) {
    image.SetFillAmount(in);
    EXPECT_EQ(image.fillAmount(), out) << in;
  }
}

TEST_F(UITest, TopCentreElementLandsOnTheSamePlaceOfEachScreen) {
  // A 400 x 200 banner hanging 50 reference pixels below the top edge, pivot at its top.
  struct Case {
    float w, h, match;
    Rect expected;
  };
  const std::vector<Case> cases = {
      {1080, 1920, 0, Rect{{340, 1670}, {740, 1870}}},
      {540, 960, 0, Rect{{170, 835}, {370, 935}}},          // factor 0.5
      {1080, 2400, 1, Rect{{290, 2087.5f}, {790, 2337.5f}}},  // factor 1.25
  };
  for (const Case& c : cases) {
    SetScreen(c.w, c.h);
    Entity& canvas = MakeCanvas("Canvas", 0, c.match);
    Entity& banner = MakeElement(canvas, "Banner", Vec2(0.5f, 1), Vec2(0, -50), Vec2(400, 200));
    banner.GetComponent<RectTransform>()->pivot = Vec2(0.5f, 1);
    const auto r = ui().ScreenRect(banner);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->min.x, c.expected.min.x, 1e-3f);
    EXPECT_NEAR(r->min.y, c.expected.min.y, 1e-3f);
    EXPECT_NEAR(r->max.x, c.expected.max.x, 1e-3f);
    EXPECT_NEAR(r->max.y, c.expected.max.y, 1e-3f);
    // The transform holds the pivot's screen point; the canvas holds the scale.
    EXPECT_NEAR(banner.transform().position().x, c.w / 2, 1e-3f);
    EXPECT_NEAR(banner.transform().position().y, c.expected.max.y, 1e-3f);
    const float factor = canvas.GetComponent<CanvasScaler>()->ScaleFactor(Vec2(c.w, c.h));
    EXPECT_FLOAT_EQ(canvas.transform().localScale().x, factor);
    world().Destroy(canvas);
    Frames(1);
  }
}

TEST_F(UITest, StretchedChildrenFollowTheirParentsRectangle) {
  SetScreen(540, 960);
  Entity& canvas = MakeCanvas("Canvas");
  Entity& panel = MakeElement(canvas, "Panel", Vec2(0, 0), Vec2(100, 100), Vec2(600, 400));
  panel.GetComponent<RectTransform>()->pivot = Vec2(0, 0);
  Entity& bar = MakeElement(panel, "Bar", Vec2(0, 0), Vec2(0, 0), Vec2(-20, 40));
  RectTransform& rt = *bar.GetComponent<RectTransform>();
  rt.anchorMax = Vec2(1, 0);  // stretched along the bottom, 10 reference pixels in on each side
  rt.pivot = Vec2(0.5f, 0);
  const auto r = ui().ScreenRect(bar);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (Rect{{55, 50}, {345, 70}}));
  EXPECT_FALSE(ui().ScreenRect(world().CreateEntity("Loose")));  // not under a canvas
}

TEST_F(UITest, AnElementMovedByCodeKeepsItsNewPlace) {
  Entity& canvas = MakeCanvas("Canvas");
  Entity& popup = MakeElement(canvas, "Popup", Vec2(0.5f), Vec2(0, 0), Vec2(50, 50));
  Frames(1);
  popup.transform().SetPosition(Vec3(700, 300, 4));  // a world point's screen position
  Frames(1);
  EXPECT_EQ(popup.transform().position(), Vec3(700, 300, 4));
  EXPECT_EQ(popup.GetComponent<RectTransform>()->anchoredPosition, Vec2(160, -660));
  EXPECT_EQ(ui().ScreenRect(popup)->center(), Vec2(700, 300));

  // A copy placed by code before its first layout stays where it was put.
  Entity& copy = world().Instantiate(popup, Vec3(100, 200, 0), kIdentityRotation, &canvas);
  Frames(1);
  EXPECT_EQ(ui().ScreenRect(copy)->center(), Vec2(100, 200));
}

TEST_F(UITest, QueriesBetweenFramesSeeTheUiAsItIsNow) {
  // After a frame the render step's layout answers queries until something changes.
  Entity& canvas = MakeCanvas("Canvas");
  Entity& panel = MakeElement(canvas, "Panel", Vec2(0.5f), Vec2(0, 0), Vec2(100, 100));
  Frames(1);
  EXPECT_EQ(ui().ScreenRect(panel)->center(), Vec2(540, 960));
  SetScreen(540, 960);  // a new screen size
  EXPECT_EQ(ui().ScreenRect(panel)->center(), Vec2(270, 480));
  Entity& late = MakeElement(canvas, "Late", Vec2(0, 0), Vec2(0, 0), Vec2(10, 10));  // an element comes
  EXPECT_EQ(ui().ScreenRect(late)->center(), Vec2(0, 0));
  panel.SetActive(false);  // and goes
  EXPECT_FALSE(ui().ScreenRect(panel));
  late.GetComponent<RectTransform>()->anchoredPosition = Vec2(40, 20);  // a field: Layout() shows it
  ui().Layout();
  EXPECT_EQ(ui().ScreenRect(late)->center(), Vec2(20, 10));
  Frames(1);
  EXPECT_EQ(late.transform().position(), Vec3(20, 10, 0));
}

TEST_F(UITest, ScaledElementsShrinkAroundTheirPivotWithTheirChildren) {
  Entity& canvas = MakeCanvas("Canvas");
  Entity& button = MakeElement(canvas, "Button", Vec2(0.5f), Vec2(0, 0), Vec2(200, 100));
  Entity& label = MakeElement(button, "Label", Vec2(0.5f), Vec2(50, 0), Vec2(40, 40));
  label.AddComponent<Text>().fontSize = 30;
  button.transform().SetLocalScale(Vec3(0.5f));
  EXPECT_EQ(*ui().ScreenRect(button), (Rect{{490, 935}, {590, 985}}));
  EXPECT_EQ(*ui().ScreenRect(label), (Rect{{555, 950}, {575, 970}}));
  const auto draw = ui().DrawList();
  ASSERT_EQ(draw.size(), 1u);
  ASSERT_EQ(draw[0].items.size(), 1u);
  EXPECT_FLOAT_EQ(draw[0].items[0].fontSize, 15);
  Frames(2);  // scaling is not mistaken for a move by code
  EXPECT_EQ(label.GetComponent<RectTransform>()->anchoredPosition, Vec2(50, 0));
}

TEST_F(UITest, DrawListGoesBackToFrontWithVisibleWidgetsOnly) {
  Entity& top = MakeCanvas("Top", 3);
  Entity& bottom = MakeCanvas("Bottom", 1);
  MakeElement(top, "Cover", Vec2(0.5f), Vec2(0, 0), Vec2(10, 10)).AddComponent<Image>().color = Color{0, 0, 1, 1};
  Entity& bar = MakeElement(bottom, "Bar", Vec2(0.5f), Vec2(0, 0), Vec2(10, 10));
  bar.AddComponent<Image>().SetFillAmount(0.4f);
  MakeElement(bar, "Value", Vec2(0.5f), Vec2(0, 0), Vec2(10, 10)).AddComponent<Text>().SetText("40%");
  MakeElement(bottom, "Hidden", Vec2(0.5f), Vec2(0, 0), Vec2(10, 10)).AddComponent<Image>().entity().SetActive(false);
  const auto draw = ui().DrawList();
  ASSERT_EQ(draw.size(), 2u);
  EXPECT_EQ(draw[0].sortingOrder, 1);
  ASSERT_EQ(draw[0].items.size(), 2u);
  EXPECT_EQ(draw[0].items[0].kind, UIDrawItem::Kind::Image);
  EXPECT_FLOAT_EQ(draw[0].items[0].fillAmount, 0.4f);
  EXPECT_EQ(draw[0].items[1].text, "40%");
  ASSERT_EQ(draw[1].items.size(), 1u);
  EXPECT_EQ(draw[1].items[0].color, (Color{0, 0, 1, 1}));
}

class ScrollViewTest : public UITest {
 protected:
  // A 400 x 600 view at the centre; a 400 x 1600 list of two buttons, one at each end.
  void SetUp() override {
    UITest::SetUp();
    Entity& canvas = MakeCanvas("Canvas");
    Entity& viewEntity = MakeElement(canvas, "Scroll", Vec2(0.5f), Vec2(0, 0), Vec2(400, 600));
    viewEntity.AddComponent<Image>();
    view = &viewEntity.AddComponent<ScrollView>();
    Entity& content = MakeElement(viewEntity, "Content", Vec2(0.5f, 1), Vec2(0, 0), Vec2(400, 1600));
    content.GetComponent<RectTransform>()->pivot = Vec2(0.5f, 1);
    view->content = content.GetComponent<RectTransform>();
    MakeButton(content, "First", Vec2(0, 700), Vec2(400, 100), &downs, &firstClicks);
    MakeButton(content, "Last", Vec2(0, -700), Vec2(400, 100), &downs, &lastClicks);
    Frames(1);
  }
  ScrollView* view = nullptr;
  int downs = 0, firstClicks = 0, lastClicks = 0;
};

TEST_F(ScrollViewTest, PositionPlacesTheListAndClipsWhatIsOutside) {
  // The view spans y 660..1260; at the top the first row (y 1160..1260) shows.
  const Vec2 firstRow(540, 1210);
  EXPECT_EQ(ui().HitTest(firstRow)->entity().name(), "First");
  EXPECT_FLOAT_EQ(view->scrollRange(), 1000);
  view->SetVerticalNormalizedPosition(0);
  EXPECT_EQ(ui().HitTest(Vec2(540, 710))->entity().name(), "Last");
  EXPECT_EQ(ui().HitTest(firstRow), nullptr);  // the view's own image: no button
  EXPECT_EQ(ui().HitTest(Vec2(540, 1300)), nullptr);  // the first row, now clipped away
  view->SetVerticalNormalizedPosition(9);
  EXPECT_EQ(view->verticalNormalizedPosition(), 1);
}

TEST_F(ScrollViewTest, DraggingScrollsAndCancelsThePress) {
  Press(Vec2(540, 1210));
  EXPECT_EQ(downs, 1);
  Move(Vec2(540, 1260));  // past the drag threshold: the list follows from here
  Move(Vec2(540, 1460));  // 250 pixels up in all, of the 1000 there are to scroll
  Release(Vec2(540, 1460));
  EXPECT_EQ(firstClicks, 0);
  EXPECT_NEAR(view->verticalNormalizedPosition(), 0.75f, 1e-5f);
  Press(Vec2(540, 1000));
  Move(Vec2(540, 1900));  // far past the end: stops at the bottom
  Release(Vec2(540, 1900));
  EXPECT_EQ(view->verticalNormalizedPosition(), 0);
  // A press that stays put is a click of the row under it.
  Press(Vec2(540, 750));
  Release(Vec2(540, 754));
  EXPECT_EQ(lastClicks, 1);
}

}  // namespace
}  // namespace mf::test
