// An Animator on an interface item: its pose moves, grows and fades what the front end draws
// (the item and everything below it), without moving the laid-out place, and a replay starts
// the look again.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerAsset.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"
#include "tests/platform/anim/AnimTestData.h"
#include "tests/platform/ui/UIFixture.h"

namespace mf::test {
namespace {

constexpr float kRise = 120;  // reference pixels over the one-second "Rise"

// Canvas > Popup (200 x 64 at the centre, an image, the animator) > Label (100 x 64, a text).
class AnimatedItemTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    asset_.SetType(&TypeOf<AnimatorControllerAsset>());
    AnimState rise = State("Rise", 1.0f);
    AnimPose end;
    end.offset = Vec3(0, kRise, 0);
    end.alpha = 0;
    rise.keyframes = {{0.0f, {}}, {1.0f, end}};
    AnimState pop = State("Pop", 1.0f);
    AnimPose twice;
    twice.scale = 2;
    pop.keyframes = {{0.0f, twice}};
    asset_.states = {State("Idle", 1, true), rise, pop};

    Entity& canvas = MakeCanvas("Canvas");
    popup = &MakeElement(canvas, "Popup", Vec2(0.5f), Vec2(0, 0), Vec2(200, 64));
    popup->AddComponent<Image>().raycastTarget = false;
    anim = &popup->AddComponent<Animator>();
    anim->controller = &asset_;
    label = &MakeElement(*popup, "Label", Vec2(0.5f), Vec2(30, 0), Vec2(100, 64));
    label->AddComponent<Text>().color = Color{1, 0.8f, 0.2f, 0.5f};
    anim->Play("Rise");
  }

  // The drawn items of the one canvas: the popup's image, then the label.
  const UIDrawItem& Drawn(size_t i) {
    const auto list = ui().DrawList();
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].items.size(), 2u);
    return list[0].items.at(i);
  }

  AnimatorControllerAsset asset_;
  Entity* popup = nullptr;
  Entity* label = nullptr;
  Animator* anim = nullptr;
};

const Rect kPopupAtRest{{440, 928}, {640, 992}};  // 1080 x 1920 reference = screen
const Rect kLabelAtRest{{520, 928}, {620, 992}};

Rect Raised(Rect r, float by) { return Rect{r.min + Vec2(0, by), r.max + Vec2(0, by)}; }

struct RiseCase {
  int frames;    // of 1/60 s after the play
  float rise;    // reference pixels
  float alpha;
};

class RiseTest : public AnimatedItemTest, public ::testing::WithParamInterface<RiseCase> {};

TEST_P(RiseTest, ItemAndChildRiseAndFadeTogether) {
  const RiseCase& c = GetParam();
  Frames(c.frames);
  for (size_t i = 0; i < 2; ++i) {
    const UIDrawItem& item = Drawn(i);
    const Rect want = Raised(i == 0 ? kPopupAtRest : kLabelAtRest, c.rise);
    SCOPED_TRACE(i);
    EXPECT_NEAR(item.rect.min.x, want.min.x, 0.01f);
    EXPECT_NEAR(item.rect.min.y, want.min.y, 0.05f);
    EXPECT_NEAR(item.rect.max.y, want.max.y, 0.05f);
  }
  EXPECT_NEAR(Drawn(0).color.a, c.alpha, 1e-3f);
  EXPECT_NEAR(Drawn(1).color.a, 0.5f * c.alpha, 1e-3f);  // its own alpha, faded with its parent
  EXPECT_EQ(ui().ScreenRect(*label), Drawn(1).rect);      // touches follow what is drawn
}

INSTANTIATE_TEST_SUITE_P(OverTime, RiseTest,
                         ::testing::Values(RiseCase{0, 0, 1}, RiseCase{15, 0.25f * kRise, 0.75f},
                                           RiseCase{30, 0.5f * kRise, 0.5f}, RiseCase{60, kRise, 0},
                                           RiseCase{120, kRise, 0}));  // held at the end

TEST_F(AnimatedItemTest, TheLaidOutPlaceStaysWhileItAnimates) {
  Frames(1);
  const Vec3 before = popup->transform().position();
  Frames(29);
  EXPECT_EQ(popup->GetComponent<RectTransform>()->anchoredPosition, Vec2(0, 0));
  EXPECT_EQ(popup->transform().position(), before);
  // Layout runs again each frame the pose changes, never once it holds still.
  Frames(40);
  const uint64_t passes = ui().layoutPasses();
  Frames(3);
  EXPECT_EQ(ui().layoutPasses(), passes);
  EXPECT_NEAR(Drawn(0).rect.min.y, kPopupAtRest.min.y + kRise, 0.05f);
}

TEST_F(AnimatedItemTest, AReplayStartsAgainFromTheRestLook) {
  Frames(90);
  popup->SetActive(false);  // back to a pool, and out again
  popup->SetActive(true);
  anim->Play("Rise");
  Frames(1);
  EXPECT_LT(Drawn(0).rect.min.y, kPopupAtRest.min.y + 0.05f * kRise);
  EXPECT_GT(Drawn(0).color.a, 0.95f);
}

TEST_F(AnimatedItemTest, PoseScaleGrowsAroundThePivotAndAStoppedAnimatorShowsNothing) {
  anim->Play("Pop");
  Frames(1);
  EXPECT_EQ(Drawn(0).rect, (Rect{{340, 896}, {740, 1024}}));
  EXPECT_EQ(Drawn(1).rect, (Rect{{500, 896}, {700, 1024}}));  // the child grows about the same pivot
  anim->SetEnabled(false);
  EXPECT_EQ(Drawn(0).rect, kPopupAtRest);
  EXPECT_FLOAT_EQ(Drawn(0).color.a, 1.0f);
}

}  // namespace
}  // namespace mf::test
