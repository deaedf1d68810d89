#include "platform/numbers/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace mf {
namespace {

// Seeds whose first Value() is exactly 0 and exactly 1, found by a seed search. They also pin
// the stream: a changed generator or seeding breaks them.
constexpr uint64_t kSeedValueZero = 20035231;
constexpr uint64_t kSeedValueOne = 7424785;

std::vector<uint32_t> Draws(Random& r, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.NextUInt32());
  return out;
}

TEST(RandomSeeding, SameSeedSameStreamAndReseedRestarts) {
  Random a(42), b(42), c(43);
  auto first = Draws(a, 256);
  EXPECT_EQ(first, Draws(b, 256));
  EXPECT_NE(first, Draws(c, 256));
  a.Seed(42);  // a used generator restarts from the seed's beginning
  EXPECT_EQ(first, Draws(a, 256));
}

TEST(RandomRangeInt, EmptyOrReversedRangeGivesMin) {
  Random r(1);
  EXPECT_EQ(r.RangeInt(5, 5), 5);
  EXPECT_EQ(r.RangeInt(5, 3), 5);
  EXPECT_EQ(r.RangeInt(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomRangeInt, HalfOpenAndEveryValueHit) {
  Random r(7);
  int counts[4] = {};
  for (int i = 0; i < 40000; ++i) {
    int v = r.RangeInt(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 2);
    ++counts[v + 2];
  }
  for (int n : counts) EXPECT_NEAR(n, 10000, 500);
}

TEST(RandomRangeInt, WideSpansStayInRangeWithoutModuloBias) {
  Random r(11);
  for (int i = 0; i < 1000; ++i) {
    int v = r.RangeInt(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
  // A span of 3 * 2^30: plain `bits % span` would put half the draws in the first third.
  const int lo = INT_MIN;
  const int hi = 1 << 30;  // lo + 3 * 2^30
  int firstThird = 0;
  const int n = 30000;
  for (int i = 0; i < n; ++i) {
    int v = r.RangeInt(lo, hi);
    ASSERT_GE(v, lo);
    ASSERT_LT(v, hi);
    if (static_cast<int64_t>(v) - lo < (int64_t{1} << 30)) ++firstThird;
  }
  EXPECT_NEAR(static_cast<double>(firstThird) / n, 1.0 / 3.0, 0.02);
}

TEST(RandomValue, BothEndsReachable) {
  EXPECT_EQ(Random(kSeedValueZero).Value(), 0.0f);
  EXPECT_EQ(Random(kSeedValueOne).Value(), 1.0f);
}

TEST(RandomValue, StaysInUnitIntervalWithMeanOneHalf) {
  Random r(3);
  double sum = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
  }
  EXPECT_NEAR(sum / n, 0.5, 0.005);
}

TEST(RandomRange, EndsAreExactInEitherOrder) {
  // -1.7f + (0.3f + 1.7f) * 1 is 0.29999995f in float; the top end must still come out exact.
  EXPECT_EQ(Random(kSeedValueOne).Range(-1.7f, 0.3f), 0.3f);
  EXPECT_EQ(Random(kSeedValueZero).Range(-1.7f, 0.3f), -1.7f);
  EXPECT_EQ(Random(kSeedValueOne).Range(0.3f, -1.7f), 0.3f);
  EXPECT_EQ(Random(kSeedValueZero).Range(0.3f, -1.7f), -1.7f);
  EXPECT_EQ(Random(kSeedValueOne).Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomRange, DrawsStayInsideTheBounds) {
  Random r(5);
  for (int i = 0; i < 20000; ++i) {
    float v = r.Range(-1.7f, 0.3f);
    ASSERT_GE(v, -1.7f);
    ASSERT_LE(v, 0.3f);
  }
}

}  // namespace
}  // namespace mf
