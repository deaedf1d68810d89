#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "tests/platform/ui/UIFixture.h"

namespace mf::test {
namespace {

// The default 1080 x 1920 screen and reference: reference pixels are screen pixels, and an
// element at anchoredPosition (x, y) from the centre sits at (540 + x, 960 + y).
constexpr Vec2 kCentre{540, 960};

TEST_F(UITest, PressFramePointsDownReleaseFrameClicks) {
  Entity& canvas = MakeCanvas("Canvas");
  int downs = 0, clicks = 0;
  Button& b = MakeButton(canvas, "Buy", Vec2(0, 0), Vec2(200, 100), &downs, &clicks);
  Frames(1);

  input().QueuePointer(PointerPhase::Down, kCentre.x + 90, kCentre.y - 40);
  EXPECT_EQ(downs, 0);  // queued: nothing until a frame runs
  Frames(1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(b.pressed());
  EXPECT_EQ(ui().pressedButton(), &b);
  Frames(3);  // holding
  EXPECT_EQ(downs, 1);
  Release(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b.pressed());
  Frames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, ReleaseAwayFromThePressedButtonDoesNotClick) {
  Entity& canvas = MakeCanvas("Canvas");
  int downs = 0, clicks = 0, otherDowns = 0, otherClicks = 0;
  MakeButton(canvas, "A", Vec2(0, 0), Vec2(200, 100), &downs, &clicks);
  MakeButton(canvas, "B", Vec2(0, 300), Vec2(200, 100), &otherDowns, &otherClicks);
  Press(kCentre);
  Release(kCentre + Vec2(0, 300));  // over the other button
  Press(kCentre);
  Release(kCentre + Vec2(400, 0));  // over nothing
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(otherDowns + otherClicks, 0);
  Press(kCentre + Vec2(500, 500));  // a press on nothing, released on a button
  Release(kCentre);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UITest, TheTopmostOfOverlappingButtonsWins) {
  // Two canvases, each with two overlapping buttons; the expected winner per case.
  struct Case {
    int lowerOrder, upperOrder;  // sortingOrder of the canvas made first / second
    const char* winner;
  };
  const std::vector<Case> cases = {
      {0, 1, "Second/Late"},  // higher order on top
      {5, 1, "First/Late"},   // made first, but its order is higher
      {2, 2, "Second/Late"},  // equal orders: later canvas on top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.winner);
    int n = 0;
    Entity& first = MakeCanvas("First", c.lowerOrder);
    Entity& second = MakeCanvas("Second", c.upperOrder);
    for (Entity* canvas : {&first, &second}) {
      MakeButton(*canvas, "Early", Vec2(0, 0), Vec2(300, 300), &n, &n);
      MakeButton(*canvas, "Late", Vec2(50, 50), Vec2(300, 300), &n, &n);  // later sibling
    }
    Button* hit = ui().HitTest(kCentre + Vec2(10, 10));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->entity().Path(), c.winner);
    // Where only the early buttons lie, the early button of the top canvas wins.
    const std::string top = std::string(c.winner).substr(0, std::string(c.winner).find('/'));
    Button* early = ui().HitTest(kCentre - Vec2(140, 140));
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->entity().Path(), top + "/Early");
    world().Destroy(first);
    world().Destroy(second);
    Frames(1);
  }
}

TEST_F(UITest, OnlyTouchTargetsBlockAndDisabledElementsAreSkipped) {
  Entity& canvas = MakeCanvas("Canvas");
  int downs = 0, clicks = 0;
  Button& b = MakeButton(canvas, "Button", Vec2(0, 0), Vec2(400, 400), &downs, &clicks);
  Entity& label = MakeElement(canvas, "Label", Vec2(0.5f), Vec2(0, 0), Vec2(400, 400));
  Text& text = label.AddComponent<Text>();
  EXPECT_EQ(ui().HitTest(kCentre), &b);  // labels let touches through by default
  text.raycastTarget = true;
  EXPECT_EQ(ui().HitTest(kCentre), nullptr);
  label.SetActive(false);
  EXPECT_EQ(ui().HitTest(kCentre), &b);

  Entity& cover = MakeElement(canvas, "Cover", Vec2(0.5f), Vec2(0, 0), Vec2(400, 400));
  Image& image = cover.AddComponent<Image>();
  EXPECT_EQ(ui().HitTest(kCentre), nullptr);
  image.raycastTarget = false;
  EXPECT_EQ(ui().HitTest(kCentre), &b);
  image.raycastTarget = true;
  image.SetEnabled(false);
  EXPECT_EQ(ui().HitTest(kCentre), &b);

  b.interactable = false;  // still on top, but presses do nothing
  EXPECT_EQ(ui().HitTest(kCentre), nullptr);
  Press(kCentre);
  Release(kCentre);
  EXPECT_EQ(downs + clicks, 0);
  b.interactable = true;
  b.SetEnabled(false);
  EXPECT_EQ(ui().HitTest(kCentre), nullptr);
  canvas.GetComponent<Canvas>()->SetEnabled(false);
  b.SetEnabled(true);
  EXPECT_EQ(ui().HitTest(kCentre), nullptr);  // a switched-off canvas shows and takes nothing
}

TEST_F(UITest, APressReachesTheButtonThroughItsIcon) {
  Entity& canvas = MakeCanvas("Canvas");
  int downs = 0, clicks = 0;
  Button& b = MakeButton(canvas, "Button", Vec2(0, 0), Vec2(400, 200), &downs, &clicks);
  MakeElement(b.entity(), "Icon", Vec2(0.5f), Vec2(0, 0), Vec2(80, 80)).AddComponent<Image>();
  EXPECT_EQ(ui().HitTarget(kCentre)->name(), "Icon");
  Press(kCentre);
  Release(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, AButtonHiddenWhileHeldDoesNotClick) {
  Entity& canvas = MakeCanvas("Canvas");
  int downs = 0, clicks = 0;
  Button& b = MakeButton(canvas, "Button", Vec2(0, 0), Vec2(200, 200), &downs, &clicks);
  Press(kCentre);
  b.entity().SetActive(false);
  Release(kCentre);
  b.entity().SetActive(true);
  Frames(1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b.pressed());
}

TEST_F(UITest, DesignerBindingsCallTheNamedOperation) {
  Entity& canvas = MakeCanvas("Canvas");
  int downs = 0, clicks = 0, relayDowns = 0, relayClicks = 0;
  Button& b = MakeButton(canvas, "Button", Vec2(0, 0), Vec2(200, 200), &downs, &clicks);
  Button& relay = MakeButton(canvas, "Relay", Vec2(0, 700), Vec2(10, 10), &relayDowns, &relayClicks);
  b.onPointerDownBindings.push_back(ButtonBinding::To(relay, "PointerDown"));
  b.onClickBindings.push_back({});  // no target: warned, skipped
  b.onClickBindings.push_back(ButtonBinding::To(relay, "Click"));
  Press(kCentre);
  EXPECT_EQ(relayDowns, 1);
  EXPECT_EQ(relayClicks, 0);
  Release(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(relayClicks, 1);
  EXPECT_TRUE(log().Contains("bound target is missing"));
}

TEST_F(UITest, TapAtTheCentreOfTheElementsScreenRectangle) {
  // The driver's tap on a smaller screen: the centre comes from the laid-out rectangle.
  SetScreen(540, 960);
  Entity& canvas = MakeCanvas("Canvas");
  int downs = 0, clicks = 0;
  Button& b = MakeButton(canvas, "Corner", Vec2(0, 0), Vec2(100, 60), &downs, &clicks);
  RectTransform& rt = *b.GetComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = Vec2(1, 0);  // bottom right corner, pulled inside
  rt.anchoredPosition = Vec2(-80, 50);
  const auto r = ui().ScreenRect(b.entity());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->center(), Vec2(500, 25));
  Press(r->center());
  Release(r->center());
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace mf::test
