// Health bars: hidden until the first hit, the fill written at the end of the frame, hidden
// again at a kill and full when the enemy comes back out of the pool.
#include <gtest/gtest.h>

#include "game/battle/HealthBarDisplay.h"
#include "tests/game/battle/BattleFixture.h"

namespace mf::test {
namespace {

class HealthBarTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PoolManager();
    grunt_ = &Enemy("Grunt", 10);
    Entity& content = world().CreateTemplateEntity("HealthBar", grunt_);
    Entity& fill = world().CreateTemplateEntity("Fill", &content);
    auto& bar = grunt_->AddComponent<HealthBarDisplay>();
    bar.health = grunt_->GetComponent<HealthController>();
    bar.content = &content;
    bar.bar = &fill.AddComponent<Image>();
  }
  HealthBarDisplay& Bar(Entity& e) { return *e.GetComponent<HealthBarDisplay>(); }
  void Hit(Entity& e, float amount) { e.GetComponent<HealthController>()->TakeHealth(amount, nullptr, Vec3(0.0f)); }

  Entity* grunt_ = nullptr;
};

TEST_F(HealthBarTest, TheFirstHitShowsTheBarWithItsFillAtTheEndOfTheFrame) {
  Entity& e = Spawn(*grunt_);
  Frames(1);
  HealthBarDisplay& bar = Bar(e);
  EXPECT_FALSE(bar.content->activeSelf());
  EXPECT_FLOAT_EQ(bar.bar->fillAmount(), 1.0f);
  Hit(e, 4);
  EXPECT_TRUE(bar.content->activeSelf());
  EXPECT_FLOAT_EQ(bar.bar->fillAmount(), 1.0f);  // not before the end of the frame
  Frames(1);
  EXPECT_FLOAT_EQ(bar.bar->fillAmount(), 0.6f);
}

TEST_F(HealthBarTest, AKillHidesTheBarAndTheNextSpawnShowsItFullAndHidden) {
  Entity& e = Spawn(*grunt_);
  Frames(1);
  Hit(e, 4);
  Frames(1);
  Hit(e, 100);
  EXPECT_FALSE(e.activeSelf());
  EXPECT_FALSE(Bar(e).content->activeSelf());
  ASSERT_EQ(&Spawn(*grunt_), &e);
  Frames(1);
  EXPECT_FALSE(Bar(e).content->activeSelf());
  EXPECT_FLOAT_EQ(Bar(e).bar->fillAmount(), 1.0f);
}

TEST_F(HealthBarTest, TheMultiplierScalesTheFillAndHideOnStartCanBeOff) {
  Bar(*grunt_).barProgressMultiplier = 0.5f;
  Bar(*grunt_).hideOnStart = false;
  Entity& e = Spawn(*grunt_);
  Frames(2);
  EXPECT_TRUE(Bar(e).content->activeSelf());  // as the template has it
  EXPECT_FLOAT_EQ(Bar(e).bar->fillAmount(), 0.5f);
}

TEST_F(HealthBarTest, InitHealthFollowsAnotherHealthWithoutShowingTheBar) {
  Entity& e = Spawn(*grunt_);
  auto& other = world().CreateEntity("Boss").AddComponent<HealthController>();
  other.maxHealth = 20;
  Frames(1);
  Bar(e).InitHealth(other);
  other.TakeHealth(5, nullptr, Vec3(0.0f));
  Frames(1);
  EXPECT_FLOAT_EQ(Bar(e).bar->fillAmount(), 0.75f);
  EXPECT_FALSE(Bar(e).content->activeSelf());
}

}  // namespace
}  // namespace mf::test
