// The cases of a suite share one process: the second case sees nothing of the first one's
// level, its singletons, or its kit settings.
#include <gtest/gtest.h>

#include "game/economy/GoldCanvas.h"
#include "kit/AnalyticsManager.h"
#include "platform/core/Object.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

class CaseIsolationTest : public GameTest {};

TEST_F(CaseIsolationTest, AFirstCaseLeavesALevelItsSingletonsAndSettingsBehind) {
  MakeLevel(Costs(), List({1.0f}));
  Frames(2);
  ASSERT_TRUE(LevelManager::instance);
  ASSERT_TRUE(GoldCanvas::instance);
  AnalyticsManager::SHOW_DEBUG = true;
  EXPECT_GT(Object::LiveCount(), 0u);
}

TEST_F(CaseIsolationTest, TheNextCaseStartsFromNothing) {
  EXPECT_FALSE(LevelManager::instance);
  EXPECT_FALSE(GoldCanvas::instance);
  EXPECT_FALSE(AnalyticsManager::SHOW_DEBUG);
  engine_.reset();
  EXPECT_EQ(Object::LiveCount(), 0u) << "only this case's own engine may be alive";
}

}  // namespace
}  // namespace mf::test
