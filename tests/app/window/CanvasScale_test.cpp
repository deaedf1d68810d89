/*
 * Runs CanvasScale over a table of reference and screen sizes. The width and height ratios are
 * blended by their logarithms: ratios 1 and 0.5 at match 0.5 give the square root of 0.5, about
 * 0.707.
 */
#include "app/window/CanvasScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mf::gfx {
namespace {

TEST(CanvasScale, MatchesWidthOrHeightInLogSpace) {
  struct Case { float refW, refH, screenW, screenH, match, expected; };
  // Match 0 takes the width ratio alone and 1 the height ratio; 7 and 2 act as 1, and -3 as 0. A
  // zero size yields scale 1.
  const Case cases[] = {
      {1080, 1920, 540, 960, 0.0f, 0.5f},
      {1080, 1920, 540, 960, 0.5f, 0.5f},
      {1080, 1920, 540, 960, 1.0f, 0.5f},
      {1080, 1920, 1080, 960, 0.0f, 1.0f},   // follow the width
      {1080, 1920, 1080, 960, 1.0f, 0.5f},   // follow the height
      {1080, 1920, 1080, 960, 0.5f, std::sqrt(0.5f)},  // geometric mean, not 0.75
      {1080, 1920, 2160, 960, 0.5f, 1.0f},   // 2× wide, ½ tall cancel out
      {1080, 1920, 540, 960, 7.0f, 0.5f},    // match clamped
      {1080, 1920, 1080, 960, -3.0f, 1.0f},
      {1080, 1920, 1080, 960, 2.0f, 0.5f},
      {0, 1920, 540, 960, 0.5f, 1.0f},       // degenerate sizes
      {1080, 1920, 540, 0, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.refW << "x" << c.refH << " on " << c.screenW << "x"
                                    << c.screenH << " match " << c.match);
    EXPECT_NEAR(CanvasScale(c.refW, c.refH, c.screenW, c.screenH, c.match), c.expected, 1e-5f);
  }
}

}  // namespace
}  // namespace mf::gfx
