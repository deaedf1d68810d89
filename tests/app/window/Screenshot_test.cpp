/*
 * Checks the PNG writer by decoding its output with the test-side reader and comparing every byte
 * with the source pixels. Encoding is tested in memory first, then saving to disk, including
 * refused input, which must leave no new file and must not harm an existing one.
 */
#include "app/window/Screenshot.h"

#include <gtest/gtest.h>

#include "tests/app/window/PngTestFile.h"
#include "tests/app/window/TempDir.h"

namespace mf::gfx {
namespace {

// Gives each channel its own pattern, so swapped channels, flipped rows or a wrong row length
// change the bytes. Values wrap at 256: x = 37 gives red 3.
std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x * 7);
      p[1] = uint8_t(y * 13);
      p[2] = uint8_t((x ^ y) * 3);
      p[3] = uint8_t(255 - x);
    }
  return px;
}

TEST(PngEncoder, RoundTripsPixelsSizeAndCrcs) {
  struct Case { int w, h; };
  // Covers a single pixel, odd sizes and rows as wide as the test window.
  for (Case c : {Case{1, 1}, Case{3, 2}, Case{37, 91}, Case{540, 4}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const std::vector<uint8_t> px = Gradient(c.w, c.h);
    const test::PngImage img = test::DecodePng(Screenshot::EncodePng(c.w, c.h, px));
    ASSERT_TRUE(img.ok) << img.problem;
    EXPECT_EQ(img.width, c.w);
    EXPECT_EQ(img.height, c.h);
    EXPECT_EQ(img.rgba, px);
  }
}

TEST(PngEncoder, SavedFileDecodesToTheSamePixels) {
  test::TempDir dir;
  const auto path = dir.Path() / "shot.png";
  const std::vector<uint8_t> px = Gradient(20, 10);
  std::string error;
  ASSERT_TRUE(Screenshot::SavePng(path, 20, 10, px, &error)) << error;
  const test::PngImage img = test::DecodePng(test::ReadFile(path.string()));
  ASSERT_TRUE(img.ok) << img.problem;
  EXPECT_EQ(img.rgba, px);
  // A successful save must not leave its temporary file beside the result.
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));
}

TEST(PngEncoder, RefusesBadInputAndLeavesNoFile) {
  test::TempDir dir;
  const std::vector<uint8_t> px = Gradient(4, 4);
  // bytes is the length of the span passed in, so a short buffer can be faked from the one 64-byte
  // array.
  struct Case { const char* what; std::filesystem::path path; int w, h; size_t bytes; const char* message; };
  const Case cases[] = {
      {"too few bytes", dir.Path() / "a.png", 4, 4, px.size() - 1, "expected 64 RGBA bytes"},
      {"zero width", dir.Path() / "b.png", 0, 4, px.size(), "must be positive"},
      {"negative height", dir.Path() / "c.png", 4, -1, px.size(), "must be positive"},
      {"missing folder", dir.Path() / "no" / "d.png", 4, 4, px.size(), "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Screenshot::SavePng(c.path, c.w, c.h, std::span(px.data(), c.bytes), &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
  // EncodePng has no error text; it signals a refusal with an empty result.
  EXPECT_TRUE(Screenshot::EncodePng(4, 4, std::span(px.data(), 10)).empty());
}

TEST(PngEncoder, FailedSaveKeepsTheEarlierScreenshot) {
  test::TempDir dir;
  const auto path = dir.Path() / "shot.png";
  const std::vector<uint8_t> px = Gradient(4, 4);
  ASSERT_TRUE(Screenshot::SavePng(path, 4, 4, px));
  const auto before = test::ReadFile(path.string());
  // A 5 by 4 image needs 80 bytes and px holds 64, so the save is refused and the first file must
  // stay identical.
  EXPECT_FALSE(Screenshot::SavePng(path, 5, 4, px));
  EXPECT_EQ(test::ReadFile(path.string()), before);
}

}  // namespace
}  // namespace mf::gfx
