/*
 * Pins down how floats and doubles become ints, how numbers become text, and how int sums clamp,
 * row by row from tables of input and expected output. Each test loops over its table and calls
 * the static Numbers functions directly, so no state passes between rows or tests and order does
 * not matter. The rows sit where a simpler formula would differ: at the ends of the int range, on
 * exact halves, at the seventh significant digit, and on infinities and NaN.
 */
#include "platform/numbers/Numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace mf {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct FloatToIntCase {
  float in;
  int out;
};

TEST(NumbersToInt, TruncatesAndSaturates) {
  // Finite values past either end clamp, but both infinities give INT_MIN. A plain range clamp
  // would therefore pass the 3e38f row and fail the kInf row.
  const FloatToIntCase cases[] = {
      {7.5f, 7},
      {-7.5f, -7},
      {0.999f, 0},
      {-0.999f, 0},
      {-0.0f, 0},
      {2147483520.0f, 2147483520},  // largest float below 2^31
      {2147483648.0f, INT_MAX},
      {3e38f, INT_MAX},
      {-2147483648.0f, INT_MIN},
      {-2147483904.0f, INT_MIN},  // next float below the int range
      {-3e38f, INT_MIN},
      {kInf, INT_MIN},  // +infinity wraps to INT_MIN, like the game's runtime did
      {-kInf, INT_MIN},
      {kNaN, 0},
  };
  // EXPECT keeps the loop going after a bad row, and the streamed input tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(Numbers::ToInt(c.in), c.out) << "in=" << c.in;
}

// Floats near 2^31 are at least 128 apart, so only doubles can land between INT_MAX and 2^31. The
// fraction goes first: -2147483648.9 truncates to INT_MIN, which still fits.
TEST(NumbersToInt, DoubleOverloadSharesTheRuleAtTheExactEdges) {
  const struct {
    double in;
    int out;
  } cases[] = {
      {2147483647.9, INT_MAX},
      {2147483648.0, INT_MAX},
      {-2147483648.9, INT_MIN},
      {-2147483649.0, INT_MIN},
      {-2147483647.5, -2147483647},
      {1e300, INT_MAX},
      {std::numeric_limits<double>::infinity(), INT_MIN},
      {-std::numeric_limits<double>::infinity(), INT_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Numbers::ToInt(c.in), c.out) << "in=" << c.in;
}

// Rounding happens on the float, so -0.5f becomes -0.0 under ceil and then plain 0, while floor
// gives -1. Infinities and NaN pass through rounding unchanged and meet the ToInt rule.
TEST(NumbersToInt, CeilAndFloorRoundFirstThenConvert) {
  const struct {
    float in;
    int ceil;
    int floor;
  } cases[] = {
      {2.25f, 3, 2},
      {-2.25f, -2, -3},
      {5.0f, 5, 5},
      {-0.5f, 0, -1},
      {2147483520.0f, 2147483520, 2147483520},
      {kInf, INT_MIN, INT_MIN},
      {-kInf, INT_MIN, INT_MIN},
      {kNaN, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Numbers::CeilInt(c.in), c.ceil) << "in=" << c.in;
    EXPECT_EQ(Numbers::FloorInt(c.in), c.floor) << "in=" << c.in;
  }
}

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The 8388609.0f row also rules out
// floor(x + 0.5), because that sum has no float of its own and rounds to 8388610.
TEST(NumbersToInt, RoundsHalvesToEven) {
  const FloatToIntCase cases[] = {
      {0.5f, 0},
      {1.5f, 2},
      {2.5f, 2},
      {3.5f, 4},
      {-0.5f, 0},
      {-1.5f, -2},
      {-2.5f, -2},
      {2.4f, 2},
      {2.6f, 3},
      {-2.6f, -3},
      {0.49999997f, 0},      // floor(x + 0.5) would give 1
      {8388607.5f, 8388608},  // last float with a half step
      {8388609.0f, 8388609},
      {kInf, INT_MIN},
      {-kInf, INT_MIN},
      {kNaN, 0},
      {3e9f, INT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(Numbers::RoundToInt(c.in), c.out) << "in=" << c.in;
}

struct TextCase {
  float in;
  const char* text;
};

// Thousands divided in float as the gold counter does: amount / 1000.
TEST(NumbersFormatFixed1, CounterQuotientsRoundTwice) {
  const struct {
    int amount;
    const char* text;
  } cases[] = {
      {1001, "1.0"},    {1050, "1.1"},  // 1.0499999523 is 1.050000 at 7 digits, then 1.1
      {1500, "1.5"},    {1999, "2.0"},       {12345, "12.3"},  {999999, "1000.0"},
      {1234567, "1234.6"}, {1250, "1.3"},    {1350, "1.4"},    {2147483647, "2147484.0"},
  };
  for (const auto& c : cases) {
    // The cast comes before the division, since 1999 / 1000 in int would be 1. For 2147483647 the
    // quotient is 2147483.75 in float, which seven digits turn into 2147484.
    float q = static_cast<float>(c.amount) / 1000.0f;
    EXPECT_EQ(Numbers::FormatFixed1(q), c.text) << "amount=" << c.amount;
  }
}

TEST(NumbersFormatFixed1, EdgeValues) {
  const TextCase cases[] = {
      {0.0f, "0.0"},
      {-0.0f, "0.0"},
      {-0.04f, "0.0"},  // a negative value that rounds to zero has no sign
      {0.05f, "0.1"},
      {0.35f, "0.4"},   // exact 0.34999999 but 0.3500000 at 7 digits
      {-0.35f, "-0.4"},
      {0.25f, "0.3"},   // exact half goes away from zero
      {-0.25f, "-0.3"},
      {9.96f, "10.0"},  // carry through every digit
      {-99.95f, "-100.0"},
      {1e-30f, "0.0"},
      {123456789.0f, "123456800.0"},  // beyond 7 digits the rest is zeros
      {10000005.0f, "10000010.0"},    // 8th digit exactly 5: half away at 7 digits
      {3.4028235e38f, "340282300000000000000000000000000000000.0"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
      {kNaN, "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(Numbers::FormatFixed1(c.in), c.text) << "in=" << c.in;
}

// Rounding to seven digits comes before trailing zeros are dropped, which is how 15.000001 ends up
// as plain 15.
TEST(NumbersShortestFloatText, SevenDigitsNoTrailingZeros) {
  const TextCase cases[] = {
      {2.0f, "2"},
      {0.15f * 100, "15"},  // 15.000001 in float
      {0.1f, "0.1"},
      {1.5f, "1.5"},
      {-1.5f, "-1.5"},
      {1.0f / 3, "0.3333333"},
      {2.0f / 3, "0.6666667"},
      {1234567.5f, "1234568"},
      {9999999.0f, "9999999"},
      {100.0f, "100"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(Numbers::ShortestFloatText(c.in), c.text) << "in=" << c.in;
}

// The exponent picks the form: 9999999 has exponent 6 and stays fixed, 10000000 has 7 and does
// not. The exponent is written with a sign and at least two digits.
TEST(NumbersShortestFloatText, ScientificFromExponentSevenAndBelowMinusFour) {
  const TextCase cases[] = {
      {123456789.0f, "1.234568E+08"},
      {10000000.0f, "1E+07"},
      {16777216.0f, "1.677722E+07"},
      {1e10f, "1E+10"},
      {10000005.0f, "1.000001E+07"},
      {0.0001f, "0.0001"},    // exponent -4 stays fixed
      {0.00012345f, "0.00012345"},
      {0.00001f, "1E-05"},    // exponent -5 turns scientific
      {1.5e-5f, "1.5E-05"},
      {-2.5e-7f, "-2.5E-07"},
      {3.4028235e38f, "3.402823E+38"},
      {1.4e-45f, "1.401298E-45"},  // smallest subnormal
  };
  for (const auto& c : cases) EXPECT_EQ(Numbers::ShortestFloatText(c.in), c.text) << "in=" << c.in;
}

// INT_MIN has no positive counterpart in int, so printing it by negating first would overflow.
TEST(NumbersIntText, PlainDecimal) {
  EXPECT_EQ(Numbers::IntText(0), "0");
  EXPECT_EQ(Numbers::IntText(-1500), "-1500");
  EXPECT_EQ(Numbers::IntText(INT_MAX), "2147483647");
  EXPECT_EQ(Numbers::IntText(INT_MIN), "-2147483648");
}

// Subtraction cannot be built as adding -b, because negating INT_MIN overflows. The row {-1,
// INT_MAX} reaches INT_MIN exactly, without clamping, so the limit itself must count as in range.
TEST(NumbersSaturating, ClampsAtBothEndsInsteadOfWrapping) {
  const struct {
    int a, b, sum, diff;
  } cases[] = {
      {2, 3, 5, -1},
      {INT_MAX, 1, INT_MAX, INT_MAX - 1},
      {INT_MAX, INT_MAX, INT_MAX, 0},
      {INT_MIN, -1, INT_MIN, INT_MIN + 1},
      {INT_MIN, 1, INT_MIN + 1, INT_MIN},
      {0, INT_MIN, INT_MIN, INT_MAX},  // -INT_MIN does not fit
      {-1, INT_MAX, INT_MAX - 1, INT_MIN},
      {INT_MAX, INT_MIN, -1, INT_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Numbers::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(Numbers::SaturatingSub(c.a, c.b), c.diff) << c.a << " - " << c.b;
  }
}

}  // namespace
}  // namespace mf
