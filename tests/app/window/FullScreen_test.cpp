// Full screen on a screen of its own, with and without a window manager: what the X server
// really shows is checked from a connection of the test's own, not from SDL's bookkeeping.
#include "tests/app/window/OwnScreenTest.h"

namespace mf::gfx {
namespace {

using test::PrivateDisplay;
using Geometry = PrivateDisplay::Geometry;

constexpr int kScreenW = test::OwnScreenTest::kScreenW, kScreenH = test::OwnScreenTest::kScreenH;
constexpr unsigned long kRed = 0xFF0000, kBlack = 0x000000;

struct ManagerCase {
  const char* name;
  const char* manager;  // null: none
  bool killed;          // the manager crashed before the game started: its mark stays on the root
};

void PrintTo(const ManagerCase& c, std::ostream* out) { *out << c.name; }

const ManagerCase kCases[] = {
    {"NoManager", nullptr, false},
    {"Openbox", "openbox", false},
    {"OpenboxThatDied", "openbox", true},
};

class FullScreenTest : public test::OwnScreenTest, public testing::WithParamInterface<ManagerCase> {
 protected:
  void SetUp() override { Begin(GetParam().manager, GetParam().killed); }

  static void PressF11() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  }
};

TEST_P(FullScreenTest, F11CoversTheWholeScreenWithThePictureAndComesBack) {
  if (GetParam().killed) {
    ASSERT_TRUE(screen_.RootNamesAManager()) << "the dead manager's mark is the point";
  }
  const Geometry screen{0, 0, kScreenW, kScreenH};
  ASSERT_TRUE(Until([&] { return Shown().width == 540 && Shown().height == 960; })) << Shown();
  const Geometry windowed = Shown();

  PressF11();
  const auto covers = [&] {
    return Shown() == screen && screen_.PixelAt(0, 0) == kRed && screen_.PixelAt(kScreenW - 1, kScreenH - 1) == kRed;
  };
  EXPECT_TRUE(Until(covers)) << "shown: " << Shown();
  EXPECT_TRUE(window_->IsFullscreen());
  EXPECT_EQ(window_->DrawableWidth(), kScreenW);  // drawn for the window it has, not cropped
  EXPECT_EQ(window_->DrawableHeight(), kScreenH);
  for (auto [x, y] : {std::pair{0, 0}, {kScreenW - 1, 0}, {0, kScreenH - 1}, {kScreenW - 1, kScreenH - 1}, {640, 512}}) {
    EXPECT_EQ(screen_.PixelAt(x, y), kRed) << "at " << x << ", " << y;
  }
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(window_->GetPlacement(x, y, w, h));
  EXPECT_EQ(w, 540);  // what is remembered is the windowed size
  EXPECT_EQ(h, 960);

  PressF11();
  EXPECT_TRUE(Until([&] { return Shown() == windowed && screen_.PixelAt(kScreenW - 1, kScreenH - 1) == kBlack; }))
      << "shown: " << Shown() << ", windowed before: " << windowed;
  EXPECT_FALSE(window_->IsFullscreen());
  EXPECT_EQ(window_->DrawableWidth(), 540);
  EXPECT_EQ(window_->DrawableHeight(), 960);
  EXPECT_EQ(screen_.PixelAt(windowed.x + 270, windowed.y + 480), kRed);
}

// Its own suite: the window opens full screen.
class FullScreenAtStartTest : public FullScreenTest {
 protected:
  void SetUp() override { Begin(GetParam().manager, GetParam().killed, /*fullscreen=*/true); }
};

TEST_P(FullScreenAtStartTest, AWindowOpenedFullScreenCoversTheScreenWithItsPicture) {
  const Geometry screen{0, 0, kScreenW, kScreenH};
  EXPECT_TRUE(Until([&] { return Shown() == screen && screen_.PixelAt(kScreenW - 1, kScreenH - 1) == kRed; }))
      << "shown: " << Shown();
  EXPECT_TRUE(window_->IsFullscreen());
  EXPECT_EQ(window_->DrawableWidth(), kScreenW);
  EXPECT_EQ(window_->DrawableHeight(), kScreenH);
  PressF11();
  EXPECT_TRUE(Until([&] { return Shown().width == 540 && Shown().height == 960; })) << "shown: " << Shown();
  EXPECT_FALSE(window_->IsFullscreen());
}

INSTANTIATE_TEST_SUITE_P(Managers, FullScreenAtStartTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ManagerCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Managers, FullScreenTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ManagerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mf::gfx
