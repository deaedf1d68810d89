// The game's exact number conversions and texts. Float-to-int conversion truncates and
// saturates the way the game's formulas expect (+infinity gives INT_MIN, NaN gives 0); the
// float texts reproduce the classic 7-significant-digit float formatting, computed on the
// float's exact decimal expansion so no binary rounding sneaks in. Pure functions, no state.
#pragma once

#include <string>

namespace mf {

class Numbers final {
 public:
  Numbers() = delete;

  /// Truncates toward zero. NaN gives 0; +infinity and values below the int range give
  /// INT_MIN; finite values at or above 2^31 give INT_MAX.
  [[nodiscard]] static int ToInt(float x);
  /// Same rule as the float overload.
  [[nodiscard]] static int ToInt(double x);
  /// Rounds up, then ToInt (so +infinity gives INT_MIN).
  [[nodiscard]] static int CeilInt(float x);
  /// Rounds down, then ToInt.
  [[nodiscard]] static int FloorInt(float x);
  /// Rounds to nearest with halves to even (2.5 gives 2), then ToInt.
  [[nodiscard]] static int RoundToInt(float x);

  /// One digit after the point ("F1"): the float rounded to 7 significant digits, then to one
  /// decimal, halves away from zero both times. A result of zero prints "0.0" whatever the sign.
  [[nodiscard]] static std::string FormatFixed1(float x);
  /// The default float text ("G7"): at most 7 significant digits, no trailing zeros; scientific
  /// ("1.5E-05", "1E+10") when the decimal exponent is >= 7 or < -4; "NaN", "Infinity",
  /// "-Infinity"; zero of either sign prints "0".
  [[nodiscard]] static std::string ShortestFloatText(float x);
  /// Plain decimal text of an int, with a leading '-' when negative.
  [[nodiscard]] static std::string IntText(int x);

  /// a + b, clamped to the int range instead of overflowing.
  [[nodiscard]] static int SaturatingAdd(int a, int b);
  /// a - b, clamped to the int range instead of overflowing.
  [[nodiscard]] static int SaturatingSub(int a, int b);
  /// Clamp(i, 0, count - 1): the index of a designer-list lookup by level or tier. The list
  /// must not be empty (count >= 1).
  [[nodiscard]] static size_t ClampIndex(int i, size_t count) {
    return i <= 0 || count == 0 ? 0 : (size_t(i) >= count ? count - 1 : size_t(i));
  }
};

}  // namespace mf
