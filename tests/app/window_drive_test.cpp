// The window front end under the driver: a fresh player's first frames of Level001, drawn
// and captured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/app/DriverProcess.h"
#include "tests/app/window/PngTestFile.h"

namespace mf::test {
namespace {

using nlohmann::json;

// The window needs a build with it and a display; each test gets a temp folder.
class WindowDrive : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MF_HAS_WINDOW
    GTEST_SKIP() << "this build has no window front end";
#endif
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (make test runs one under Xvfb)";
    char tmpl[] = "/tmp/mf-window-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

// The window game on a folder another process holds: it says so in a window of its own
// (until closed; here the end signal closes it) and starts no game there.
TEST_F(WindowDrive, AWindowGameOnAFolderInUseSaysSoAndStartsNoGame) {
  DriverProcess first({"drive", "--data-dir", dir.string(), "--seed", "3"});
  ASSERT_TRUE(first.running());
  first.AskOk(json{{"op", "frames"}, {"n", 1}});
  auto [status, out] = RunProgram("--data-dir " + dir.string(), "timeout --preserve-status -s TERM 8");
  EXPECT_EQ(status, 3) << out;
  EXPECT_NE(out.find("is using the data folder " + dir.string()), std::string::npos) << out;
  first.Finish();
  std::ifstream log(dir / "mergefront.log");
  size_t opened = 0;
  for (std::string line; std::getline(log, line);) opened += line.find("preference store: opened") != std::string::npos;
  EXPECT_EQ(opened, 1u);  // the first process's store only
}

TEST_F(WindowDrive, ScreenshotOfLevel001ShowsTheGoldCounter) {
  DriverProcess driver({"drive", "--window", "--data-dir", dir.string(), "--seed", "3"});
  ASSERT_TRUE(driver.running());
  json frames = driver.Ask(json{{"op", "frames"}, {"n", 5}});
  ASSERT_EQ(frames.value("ok", false), true) << frames.dump();
  EXPECT_EQ(frames["scene"], "Level001");
  json rect = driver.Ask(json{{"op", "get"}, {"component", "GoldCanvas"}, {"field", "textDisplay.screenRect"}});
  ASSERT_EQ(rect.value("ok", false), true) << rect.dump();
  const std::string file = (dir / "level001.png").string();
  ASSERT_EQ(driver.Ask(json{{"op", "screenshot"}, {"file", file}}).value("ok", false), true);
  EXPECT_EQ(driver.Finish(), 0);

  gfx::test::PngImage png = gfx::test::DecodePng(gfx::test::ReadFile(file));
  ASSERT_TRUE(png.problem.empty()) << png.problem;
  EXPECT_EQ(png.width, 540);  // the window's default portrait size
  EXPECT_EQ(png.height, 960);

  auto same = [](const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
  const uint8_t* first = png.At(0, 0);
  bool flat = true;
  for (int y = 0; y < png.height && flat; y += 7)
    for (int x = 0; x < png.width && flat; x += 7) flat = same(first, png.At(x, y));
  EXPECT_FALSE(flat) << "the frame is one flat colour";

  // The counter's rectangle (screen pixels, origin bottom left) differs from the background
  // sampled in the middle of the screen's empty lower part.
  const json& r = rect["value"];
  ASSERT_TRUE(r.is_array() && r.size() == 4) << r.dump();
  const int x0 = int(r[0].get<double>()), y0 = int(r[1].get<double>());
  const int x1 = int(r[2].get<double>()), y1 = int(r[3].get<double>());
  const uint8_t* background = png.At(png.width / 2, png.height * 3 / 4);
  int differing = 0;
  for (int y = std::max(0, y0); y < std::min(png.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(png.width, x1); ++x)
      differing += !same(png.At(x, png.height - 1 - y), background);
  EXPECT_GT(differing, 20) << "the gold counter's region looks like the background";
  if (const char* keep = std::getenv("MF_SCREENSHOT_DIR")) std::filesystem::copy_file(file, std::filesystem::path(keep) / "level001.png", std::filesystem::copy_options::overwrite_existing);
}

// A level whose data is broken leaves the player with a message over the scene that stayed,
// not a silent screen.
TEST_F(WindowDrive, ABrokenLevelIsToldInTheWindow) {
  CopyAssetsBreakingLevel001(dir / "assets");
  const std::string file = (dir / "broken.png").string();
  {
    DriverProcess driver({"drive", "--window", "--assets", (dir / "assets").string(), "--data-dir",
                          (dir / "data").string(), "--seed", "3"});
    ASSERT_TRUE(driver.running());
    json frames = driver.Ask(json{{"op", "frames"}, {"n", 3}});
    ASSERT_EQ(frames.value("ok", false), true) << frames.dump();
    EXPECT_EQ(frames["scene"], "Boot");
    ASSERT_EQ(driver.Ask(json{{"op", "screenshot"}, {"file", file}}).value("ok", false), true);
    EXPECT_EQ(driver.Finish(), 0);
  }
  gfx::test::PngImage png = gfx::test::DecodePng(gfx::test::ReadFile(file));
  ASSERT_TRUE(png.problem.empty()) << png.problem;
  // The notice is a dark band across the top with light text on it; below it, the sky.
  int dark = 0, light = 0, total = 0;
  for (int y = 2; y < png.height * 8 / 100; y += 2)
    for (int x = 0; x < png.width; x += 3, ++total) {
      const uint8_t* p = png.At(x, y);
      const int sum = p[0] + p[1] + p[2];
      dark += sum < 150;
      light += sum > 500;
    }
  EXPECT_GT(dark, total / 2) << "no dark band at the top";
  EXPECT_GT(light, 20) << "no text on the band";
  const uint8_t* sky = png.At(png.width / 2, png.height / 2);
  EXPECT_GT(sky[0] + sky[1] + sky[2], 300) << "the band covers the whole window";
  if (const char* keep = std::getenv("MF_SCREENSHOT_DIR"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / "broken-level.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// Esc shows the pause menu over the level and takes it away again; a driven window keeps the
// default size whatever placement the data folder remembers.
TEST_F(WindowDrive, EscapeShowsAndHidesThePauseMenu) {
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "window.json") << R"({"x": 10, "y": 10, "width": 800, "height": 600})";
  DriverProcess driver({"drive", "--window", "--data-dir", (dir / "data").string(), "--seed", "3"});
  ASSERT_TRUE(driver.running());
  ASSERT_EQ(driver.Ask(json{{"op", "frames"}, {"n", 5}}).value("ok", false), true);
  const auto shot = [&](const char* name) {
    const std::string file = (dir / name).string();
    for (const char* phase : {"down", "up"}) {
      EXPECT_EQ(driver.Ask(json{{"op", "key"}, {"key", "Escape"}, {"phase", phase}}).value("ok", false), true);
      EXPECT_EQ(driver.Ask(json{{"op", "frames"}, {"n", 1}}).value("ok", false), true);
    }
    EXPECT_EQ(driver.Ask(json{{"op", "screenshot"}, {"file", file}}).value("ok", false), true);
    return gfx::test::DecodePng(gfx::test::ReadFile(file));
  };
  // Inside the Resume button, left of its label, in the default 540 x 960 window.
  const auto resumeGreen = [](const gfx::test::PngImage& png) {
    const uint8_t* p = png.At(95, 960 - 532);
    return p[1] > 150 && p[0] < 100 && p[2] < 110;
  };
  const gfx::test::PngImage paused = shot("paused.png");
  ASSERT_TRUE(paused.problem.empty()) << paused.problem;
  EXPECT_EQ(paused.width, 540);
  EXPECT_EQ(paused.height, 960);
  EXPECT_TRUE(resumeGreen(paused));
  const gfx::test::PngImage playing = shot("playing.png");
  ASSERT_TRUE(playing.problem.empty()) << playing.problem;
  EXPECT_FALSE(resumeGreen(playing));
  EXPECT_EQ(driver.Finish(), 0);
}

}  // namespace
}  // namespace mf::test
