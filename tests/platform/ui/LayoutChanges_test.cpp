// The layout is kept between frames and redone only when something it reads changed: every
// kind of change must show in the next query, and a still interface must cost no pass.
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "tests/platform/ui/UIFixture.h"

namespace mf::test {
namespace {

// Canvas > Group (no rect transform) > Panel (200 x 100 at the centre); Canvas > Other.
class LayoutChangeTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = &MakeCanvas("Canvas");
    group = &world().CreateEntity("Group", canvas);
    panel = &MakeElement(*group, "Panel", Vec2(0.5f), Vec2(0, 0), Vec2(200, 100));
    panel->AddComponent<Image>();
    other = &MakeElement(*canvas, "Other", Vec2(0.5f), Vec2(300, 0), Vec2(100, 100));
    other->AddComponent<Image>();
    Frames(1);
    ASSERT_EQ(ui().ScreenRect(*panel), (Rect{{440, 910}, {640, 1010}}));
  }

 public:  // for the changes of the table below
  RectTransform& rt(Entity& e) { return *e.GetComponent<RectTransform>(); }

  Entity* canvas = nullptr;
  Entity* group = nullptr;
  Entity* panel = nullptr;
  Entity* other = nullptr;
};

struct Change {
  const char* name;
  std::function<void(LayoutChangeTest&)> make;
  std::optional<Rect> panel;  // the panel's screen rectangle right after, without a frame
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
};

class EveryChangeTest : public LayoutChangeTest, public ::testing::WithParamInterface<Change> {};

TEST_P(EveryChangeTest, ShowsInTheNextQuery) {
  const Change& c = GetParam();
  c.make(*this);
  EXPECT_EQ(ui().ScreenRect(*panel), c.panel);
  const uint64_t passes = ui().layoutPasses();
  Frames(2);  // and the frames after it keep that answer without laying out again
  EXPECT_EQ(ui().layoutPasses(), passes);
  EXPECT_EQ(ui().ScreenRect(*panel), c.panel);
}

const Change kChanges[] = {
        Change{"anchored position", [](auto& t) { t.rt(*t.panel).anchoredPosition = Vec2(10, 20); },
               Rect{{450, 930}, {650, 1030}}},
        Change{"size", [](auto& t) { t.rt(*t.panel).sizeDelta = Vec2(100, 100); }, Rect{{490, 910}, {590, 1010}}},
        Change{"anchors", [](auto& t) { t.rt(*t.panel).anchorMin = t.rt(*t.panel).anchorMax = Vec2(0, 0); },
               Rect{{-100, -50}, {100, 50}}},
        Change{"pivot", [](auto& t) { t.rt(*t.panel).pivot = Vec2(0, 0); }, Rect{{540, 960}, {740, 1060}}},
        Change{"moved by code", [](auto& t) { t.panel->transform().SetPosition(Vec3(100, 200, 0)); },
               Rect{{0, 150}, {200, 250}}},
        Change{"a plain parent's scale", [](auto& t) { t.group->transform().SetLocalScale(Vec3(0.5f)); },
               Rect{{490, 935}, {590, 985}}},
        Change{"the canvas scaler", [](auto& t) {
                 t.canvas->template GetComponent<CanvasScaler>()->referenceResolution = Vec2(540, 960);
               }, Rect{{340, 860}, {740, 1060}}},
        Change{"a plain parent hidden", [](auto& t) { t.group->SetActive(false); }, std::nullopt},
        Change{"moved under another element", [](auto& t) { t.panel->SetParent(t.other, false); },
               Rect{{740, 910}, {940, 1010}}},
        Change{"its canvas switched off", [](auto& t) { t.canvas->template GetComponent<Canvas>()->SetEnabled(false); },
               std::nullopt}};

INSTANTIATE_TEST_SUITE_P(Layout, EveryChangeTest, ::testing::ValuesIn(kChanges));

// The same changes with a badge on the panel: whether laid out in part or whole, every
// element stands where a whole pass from scratch puts it.
class WholePassTest : public EveryChangeTest {
 protected:
  void SetUp() override {
    EveryChangeTest::SetUp();
    badge = &MakeElement(*panel, "Badge", Vec2(1, 1), Vec2(-10, -10), Vec2(20, 20));
    badge->AddComponent<Image>();
    Frames(1);
  }
  Entity* badge = nullptr;
};

TEST_P(WholePassTest, AgreesWithAWholePass) {
  GetParam().make(*this);
  Frames(1);
  UILayout whole;
  whole.Run(world(), Screen::Size());
  for (Entity* e : {canvas, panel, badge, other}) {
    const UINode* expected = whole.Find(*e);
    EXPECT_EQ(ui().ScreenRect(*e), expected ? std::optional<Rect>(expected->rect) : std::nullopt) << e->name();
  }
}

INSTANTIATE_TEST_SUITE_P(Layout, WholePassTest, ::testing::ValuesIn(kChanges));

TEST_F(LayoutChangeTest, AnElementThatOnlyMovedIsLaidOutAlone) {
  const uint64_t partial = ui().partialLayoutPasses();
  panel->transform().SetPosition(Vec3(100, 200, 0));  // a pop-up flying
  rt(*other).sizeDelta = Vec2(50, 50);
  Frames(1);
  EXPECT_EQ(ui().partialLayoutPasses(), partial + 1);
  EXPECT_EQ(ui().ScreenRect(*panel), (Rect{{0, 150}, {200, 250}}));
  EXPECT_EQ(ui().ScreenRect(*other), (Rect{{815, 935}, {865, 985}}));

  group->SetActive(false);  // one gone: a whole pass
  Frames(1);
  EXPECT_EQ(ui().partialLayoutPasses(), partial + 1);
  EXPECT_EQ(ui().ScreenRect(*panel), std::nullopt);
}

// Pop-ups come and go under a group of their own: that group is laid out again with its
// children, and every element stands where a whole pass puts it. A rect transform that comes
// to an element outside every part laid out again still takes a whole pass.
TEST_F(LayoutChangeTest, PopUpsShownAndPutAwayLayOutOnlyTheirGroup) {
  const auto agreesWithAWholePass = [&](const char* step) {
    UILayout whole;
    whole.Run(world(), Screen::Size());
    for (const UICanvasLayout* c : whole.canvases())
      for (const UINode& n : c->nodes) {
        const std::optional<Rect> kept = ui().ScreenRect(*n.entity);
        EXPECT_EQ(kept, std::optional<Rect>(n.rect)) << step << ": " << n.entity->name();
      }
    EXPECT_EQ(ui().layout().canvases()[0]->nodes.size(), whole.canvases()[0]->nodes.size()) << step;
  };
  Entity& pops = MakeElement(*canvas, "PopUps", Vec2(0.5f), Vec2(0, -200), Vec2(400, 100));
  Entity& after = MakeElement(*canvas, "After", Vec2(0.5f), Vec2(0, 300), Vec2(50, 50));
  after.AddComponent<Image>();
  Frames(1);
  const uint64_t passes = ui().layoutPasses();
  const uint64_t partial = ui().partialLayoutPasses();

  Entity& coin = MakeElement(pops, "Coin", Vec2(0.5f), Vec2(-100, 0), Vec2(40, 40));
  coin.AddComponent<Image>();
  MakeElement(coin, "Amount", Vec2(0.5f), Vec2(0, 30), Vec2(60, 20)).AddComponent<Text>();
  Entity& gem = MakeElement(pops, "Gem", Vec2(0.5f), Vec2(100, 0), Vec2(40, 40));
  gem.AddComponent<Image>();
  Frames(1);
  agreesWithAWholePass("two shown");
  EXPECT_EQ(ui().ScreenRect(coin), (Rect{{420, 740}, {460, 780}}));
  coin.SetActive(false);
  Frames(1);
  agreesWithAWholePass("one put away");
  EXPECT_EQ(ui().ScreenRect(coin), std::nullopt);
  coin.SetActive(true);
  world().Destroy(gem);
  Frames(1);
  agreesWithAWholePass("one back, the other destroyed");
  EXPECT_EQ(ui().HitTarget(Vec2(540, 1260)), &after);
  EXPECT_GE(ui().partialLayoutPasses() - partial, 3u);
  EXPECT_EQ(ui().layoutPasses() - passes, ui().partialLayoutPasses() - partial) << "no whole pass";

  Entity& plain = world().CreateEntity("Plain", &after);
  Frames(1);
  const uint64_t partialBefore = ui().partialLayoutPasses();
  auto& rect = plain.AddComponent<RectTransform>();
  rect.sizeDelta = Vec2(10, 10);
  Frames(1);
  agreesWithAWholePass("a rect transform on a laid-out element");
  EXPECT_EQ(ui().ScreenRect(plain)->size(), Vec2(10, 10));
  EXPECT_EQ(ui().partialLayoutPasses(), partialBefore) << "a whole pass";
}

TEST_F(LayoutChangeTest, AStillInterfaceLaysNothingOutAndAChangeAtMostOnceAFrame) {
  const uint64_t passes = ui().layoutPasses();
  Frames(10);
  EXPECT_EQ(ui().ScreenRect(*panel)->center(), Vec2(540, 960));
  EXPECT_EQ(ui().HitTest(Vec2(540, 960)), nullptr);
  EXPECT_EQ(ui().layoutPasses(), passes);  // ten frames and the queries: no pass

  panel->transform().SetLocalScale(Vec3(0.5f));  // a press animation's step
  EXPECT_EQ(ui().ScreenRect(*panel), (Rect{{490, 935}, {590, 985}}));
  EXPECT_EQ(ui().ScreenRect(*other)->center(), Vec2(840, 960));
  Frames(1);
  EXPECT_EQ(ui().layoutPasses(), passes + 1);  // the queries' pass served the frame too
}

TEST_F(LayoutChangeTest, NewChildrenAndSiblingOrderShowInTheNextQuery) {
  Entity& plain = world().CreateEntity("Plain", panel);  // no rect transform: fills its parent
  EXPECT_EQ(ui().ScreenRect(plain), ui().ScreenRect(*panel));
  // Other is drawn after Group, so it is on top where they overlap; moving Group to the end
  // of the canvas's children puts the panel on top.
  rt(*other).anchoredPosition = Vec2(0, 0);
  EXPECT_EQ(ui().HitTarget(Vec2(540, 960)), other);
  group->SetParent(nullptr);
  group->SetParent(canvas);
  EXPECT_EQ(ui().HitTarget(Vec2(540, 960)), panel);
}

// A child without interface components says nothing when it is shown or hidden: the pass
// must still notice it, however often it flips between two queries.
TEST_F(LayoutChangeTest, APlainChildShownOrHiddenShowsInTheNextQuery) {
  Entity& plain = world().CreateEntity("Plain", panel);
  plain.SetActive(false);
  Frames(1);
  EXPECT_EQ(ui().ScreenRect(plain), std::nullopt);
  plain.SetActive(true);
  EXPECT_EQ(ui().ScreenRect(plain), ui().ScreenRect(*panel));
  Frames(1);
  plain.SetActive(false);
  EXPECT_EQ(ui().ScreenRect(plain), std::nullopt);
  plain.SetActive(true);
  plain.SetActive(false);
  EXPECT_EQ(ui().ScreenRect(plain), std::nullopt);
  plain.SetActive(true);
  Frames(1);
  EXPECT_EQ(ui().ScreenRect(plain), ui().ScreenRect(*panel));
}

// In its per-frame step (after the pass of the frame start, before render) destroys its
// target and puts a new entity in its place, so its parent keeps as many children.
struct ReplaceInUpdate : Component {
  Ref<Entity> target;
  void Update() override {
    Entity* e = target.get();
    if (!e) return;
    world().Destroy(*e);
    world().CreateEntity("Fresh", e->parent());
    target.Reset();
  }
};

TEST_F(LayoutChangeTest, ElementsDestroyedDuringTheFrameLeaveThePassThatFollows) {
  Entity& plain = world().CreateEntity("Plain", panel);
  Frames(1);
  // Plain first (a leaf without interface components), then the whole group.
  auto& killer = world().CreateEntity("Killer").AddComponent<ReplaceInUpdate>();
  killer.target = &plain;
  Frames(2);
  ASSERT_TRUE(ui().ScreenRect(*panel));
  EXPECT_TRUE(ui().ScreenRect(*panel->FindChild("Fresh")));
  killer.target = group;
  Frames(2);
  EXPECT_FALSE(ui().ScreenRect(*canvas)->size() == Vec2(0));
  EXPECT_EQ(ui().ScreenRect(*other)->center(), Vec2(840, 960));
  EXPECT_EQ(ui().layout().canvases()[0]->nodes.size(), 3u);  // the canvas, Other and Fresh
}

TEST_F(LayoutChangeTest, CanvasOrderShowsInTheNextQuery) {
  Entity& front = MakeCanvas("Front", 1);
  MakeElement(front, "Cover", Vec2(0.5f), Vec2(0, 0), Vec2(50, 50)).AddComponent<Image>();
  EXPECT_EQ(ui().HitTarget(Vec2(540, 960))->name(), "Cover");
  front.GetComponent<Canvas>()->sortingOrder = -1;  // a plain field write, as designer data does
  EXPECT_EQ(ui().HitTarget(Vec2(540, 960)), panel);
}

}  // namespace
}  // namespace mf::test
