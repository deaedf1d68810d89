/*
 * Checks that a tap is counted, and passed on to an optional rumble hook, only while the switch is
 * on.
 */
#include "platform/services/LocalHaptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace mf {
namespace {

TEST(LocalHaptics, TapsCountAndRumbleOnlyWhileEnabled) {
  LocalHaptics haptics;
  std::vector<std::pair<float, int>> rumbles;
  EXPECT_TRUE(haptics.IsEnabled()) << "the switch starts on";
  haptics.LightImpact();  // no hook yet: counted, nothing to rumble
  haptics.SetRumble([&](float strength, int ms) { rumbles.emplace_back(strength, ms); });
  haptics.LightImpact();
  haptics.SetEnabled(false);
  haptics.LightImpact();
  haptics.LightImpact();
  // Four taps so far, two counted: one before the hook was set and one after. The two made while
  // switched off add nothing.
  EXPECT_EQ(haptics.Count(), 2u);
  haptics.SetEnabled(true);
  haptics.LightImpact();
  EXPECT_EQ(haptics.Count(), 3u);
  ASSERT_EQ(rumbles.size(), 2u);
  EXPECT_GT(rumbles[0].first, 0.0f);
  EXPECT_LE(rumbles[0].first, 1.0f);
  EXPECT_GT(rumbles[0].second, 0);
  // An empty function takes the hook away again, so the next tap raises the count to 4 while the
  // rumbles stay at 2.
  haptics.SetRumble({});
  haptics.LightImpact();
  EXPECT_EQ(rumbles.size(), 2u);
  EXPECT_EQ(haptics.Count(), 4u);
}

}  // namespace
}  // namespace mf
