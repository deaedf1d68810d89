#include "platform/numbers/Numbers.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace mf {

namespace {

constexpr int kFloatDigits = 7;  // significant decimal digits of the float texts

// A float rounded to 7 significant digits: digits[0].digits[1..6] x 10^exponent.
struct Decimal7 {
  bool negative = false;
  bool zero = true;
  int digits[kFloatDigits] = {};
  int exponent = 0;
};

// Rounds the exact value of a finite float to 7 significant digits, halves away from zero.
// The float's exact decimal expansion has at most 112 significant digits, so printing 120 of
// them through the (exact) C library conversion loses nothing; only the 8th digit then
// decides the rounding. Half-away (not half-even) is the classic float formatting rule; it
// only differs on floats whose exact value ends in a 5 at the 8th digit, like 10000005.
Decimal7 ToDecimal7(float x) {
  Decimal7 d;
  d.negative = std::signbit(x);
  if (x == 0.0f) return d;
  d.zero = false;
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.119e", std::fabs(static_cast<double>(x)));
  // buf: "D.DDDD...e+XX"
  int all[kFloatDigits + 1];
  all[0] = buf[0] - '0';
  for (int i = 1; i <= kFloatDigits; ++i) all[i] = buf[i + 1] - '0';
  const char* e = buf;
  while (*e != 'e') ++e;
  d.exponent = static_cast<int>(std::strtol(e + 1, nullptr, 10));
  for (int i = 0; i < kFloatDigits; ++i) d.digits[i] = all[i];
  if (all[kFloatDigits] >= 5) {
    int i = kFloatDigits - 1;
    while (i >= 0 && d.digits[i] == 9) d.digits[i--] = 0;
    if (i >= 0) {
      ++d.digits[i];
    } else {  // 9999999.5 -> 1000000 one decade up
      d.digits[0] = 1;
      ++d.exponent;
    }
  }
  return d;
}

// The digit of `d` at decimal power `p` (0 outside its 7 digits).
int DigitAt(const Decimal7& d, int p) {
  int i = d.exponent - p;
  return (i >= 0 && i < kFloatDigits) ? d.digits[i] : 0;
}

const char* NonFiniteText(float x) {
  if (std::isnan(x)) return "NaN";
  return x > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

int Numbers::ToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x == INFINITY) return INT_MIN;
  if (x >= 2147483648.0) return INT_MAX;
  if (x <= -2147483649.0) return INT_MIN;
  return static_cast<int>(x);  // truncates; the value fits
}

int Numbers::ToInt(float x) { return ToInt(static_cast<double>(x)); }

int Numbers::CeilInt(float x) { return ToInt(std::ceil(static_cast<double>(x))); }

int Numbers::FloorInt(float x) { return ToInt(std::floor(static_cast<double>(x))); }

int Numbers::RoundToInt(float x) {
  double d = x;
  double whole = 0;
  double frac = std::modf(d, &whole);  // exact split
  if (std::fabs(frac) == 0.5) {
    bool odd = std::fmod(whole, 2.0) != 0.0;
    return ToInt(odd ? whole + std::copysign(1.0, d) : whole);
  }
  return ToInt(std::round(d));
}

std::string Numbers::FormatFixed1(float x) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  Decimal7 d = ToDecimal7(x);
  // Digits from the highest integer power down to the tenths, then round on the hundredths.
  int top = d.exponent > 0 ? d.exponent : 0;
  std::string digits;
  for (int p = top; p >= -1; --p) digits.push_back(static_cast<char>('0' + DigitAt(d, p)));
  if (DigitAt(d, -2) >= 5) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
    }
  }
  bool allZero = digits.find_first_not_of('0') == std::string::npos;
  std::string text;
  if (d.negative && !allZero) text.push_back('-');
  text.append(digits, 0, digits.size() - 1);
  text.push_back('.');
  text.push_back(digits.back());
  return text;
}

std::string Numbers::ShortestFloatText(float x) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  Decimal7 d = ToDecimal7(x);
  if (d.zero) return "0";
  int count = kFloatDigits;
  while (count > 1 && d.digits[count - 1] == 0) --count;
  std::string text;
  if (d.negative) text.push_back('-');
  if (d.exponent >= kFloatDigits || d.exponent < -4) {
    text.push_back(static_cast<char>('0' + d.digits[0]));
    if (count > 1) {
      text.push_back('.');
      for (int i = 1; i < count; ++i) text.push_back(static_cast<char>('0' + d.digits[i]));
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    text += exp;
  } else if (d.exponent >= 0) {
    for (int i = 0; i <= d.exponent; ++i) text.push_back(static_cast<char>('0' + d.digits[i]));
    if (count > d.exponent + 1) {
      text.push_back('.');
      for (int i = d.exponent + 1; i < count; ++i) text.push_back(static_cast<char>('0' + d.digits[i]));
    }
  } else {
    text += "0.";
    text.append(static_cast<size_t>(-d.exponent - 1), '0');
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + d.digits[i]));
  }
  return text;
}

std::string Numbers::IntText(int x) { return std::to_string(x); }

int Numbers::SaturatingAdd(int a, int b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

int Numbers::SaturatingSub(int a, int b) {
  int64_t diff = static_cast<int64_t>(a) - b;
  if (diff > INT_MAX) return INT_MAX;
  if (diff < INT_MIN) return INT_MIN;
  return static_cast<int>(diff);
}

}  // namespace mf
