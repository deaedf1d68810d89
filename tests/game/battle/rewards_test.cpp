// Kill rewards: the gold formula in 32-bit float, the gem chance, and a death's road through
// the gold panel, the pop-ups, the flying diamond and the decal.
#include <gtest/gtest.h>

#include <climits>

#include "game/battle/FlyDiamond.h"
#include "game/settings/HapticsController.h"
#include "game/core/SaveManager.h"
#include "platform/scene/Camera.h"
#include "platform/services/LocalHaptics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

struct GoldCase {
  int goldToGive, income;
  float rv;
  int gold;
};

class KillGoldTest : public ::testing::TestWithParam<GoldCase> {};

TEST_P(KillGoldTest, IsTruncatedFromThe32BitProduct) {
  const GoldCase& c = GetParam();
  EXPECT_EQ(EnemyController::KillGold(c.goldToGive, c.income, c.rv), c.gold);
}

// The rows pin down 32-bit rounding. 10 × 1.3f is just under 13 but rounds to 13.0f in float, so
// it pays 13, where a 64-bit product would truncate to 12. 90 × 1.3f stays at about 116.99999 and
// pays 116, not 117.
INSTANTIATE_TEST_SUITE_P(Rows, KillGoldTest,
                         ::testing::Values(GoldCase{5, 3, 1.0f, 15}, GoldCase{5, 3, 1.5f, 22},
                                           GoldCase{10, 1, 1.3f, 13}, GoldCase{30, 3, 1.3f, 116},
                                           GoldCase{INT_MAX / 2, 3, 1.0f, INT_MAX},  // the int product saturates
                                           GoldCase{5, 3, 0.0f, 0}));

struct GemCase {
  float value;
  int drops;  // of the 100 rolls 0..99
};

class GemChanceTest : public ::testing::TestWithParam<GemCase> {};

TEST_P(GemChanceTest, DropsInThisManyOfAHundredRolls) {
  int drops = 0;
  // Every possible roll is tried once, so the sum is the exact drop count and no randomness enters
  // the test.
  for (int roll = 0; roll < 100; ++roll) drops += EnemyController::GemDrops(GetParam().value, roll);
  EXPECT_EQ(drops, GetParam().drops);
}

INSTANTIATE_TEST_SUITE_P(Rows, GemChanceTest,
                         ::testing::Values(GemCase{0.0f, 1}, GemCase{0.1f, 11}, GemCase{0.53f, 53},
                                           GemCase{0.995f, 100}, GemCase{1.0f, 100}, GemCase{-0.01f, 0}));

// A level with the gold and diamond panels, a camera, and an enemy with every effect.
class DeathTest : public BattleTest {
 protected:
  // Builds the level first, then the templates, and wires the enemy template last. Every copy
  // spawned later takes its effects from that template, so a test that wants other rewards changes
  // the template before its first spawn.
  void SetUp() override {
    BattleTest::SetUp();
    MakeKit();
    SaveManager::SetGoldResetDone(1);
    level_ = MakeLevel(Costs(), List({1.0f}), 100000, [&](TestLevel& t) {
      Entity& hud = t.gold->entity();
      hud.AddComponent<Canvas>();
      Entity& popups = world().CreateEntity("CoinPopups", &hud);
      popups.AddComponent<RectTransform>();
      t.gold->coinPopupParent = &popups;
      Entity& icon = world().CreateEntity("DiamondIcon", &hud);
      icon.transform().SetPosition(Vec3(900, 1800, 0));
      t.diamonds->diamondIcon = &icon;
    });
    Entity& cam = world().CreateEntity("Main Camera");
    cam.SetTag("MainCamera");
    // From 10 up and 10 back, a pitch of 45 degrees aims at the world's origin, which keeps the
    // default enemy place (0, 0, 4) in view.
    cam.transform().SetPosition(Vec3(0, 10, -10));
    cam.transform().SetRotation(EulerDegrees(Vec3(45, 0, 0)));
    cam.AddComponent<Camera>();
    PoolManager();
    coin_ = &Template("Coin");
    coin_->AddComponent<RectTransform>();
    world().CreateTemplateEntity("Label", coin_).AddComponent<Text>();
    coin_->AddComponent<LifeTime>().lifeTime = 1.0f;
    diamond_ = &Template("Diamond");
    world().CreateTemplateEntity("Label", diamond_).AddComponent<Text>();
    diamond_->AddComponent<FlyDiamond>();
    // A tilt other than identity, so that a diamond keeping its template's rotation can be told
    // from one that was reset.
    diamond_->transform().SetRotation(EulerDegrees(Vec3(0, 0, 30)));
    enemy_ = &Enemy("Grunt", 3, 5);
    auto& c = *enemy_->GetComponent<EnemyController>();
    c.coinFx = coin_;
    c.coinFxPoint = &world().CreateTemplateEntity("CoinPoint", enemy_);
    c.coinFxPoint->transform().SetLocalPosition(Vec3(0, 2, 0));
    c.deathFx = &Effect("Puff");
    c.decal = &Effect("Stain", 5);
    c.diamondFx = diamond_;
    c.diamondFlySpeed = 1000;
    c.diamondStopDistance = 25;
    Frames(1);
  }
  EnemyController& Spawned(Vec3 at = Vec3(0, 0, 4)) {
    Entity& e = Spawn(*enemy_, at);
    Frames(1);
    return *e.GetComponent<EnemyController>();
  }
  // 100 is far above the template's 3 health, so one hit kills. The rewards are paid inside this
  // call: tests read the gold right after it without running a frame.
  void Kill(EnemyController& c) { c.GetComponent<HealthController>()->TakeHealth(100, nullptr, Vec3(0.0f)); }
  std::vector<Entity*> Live(const char* type) {
    // The type's name must be registered, as the lookup result is dereferenced at once.
    std::vector<Entity*> out;
    for (Component* c : world().FindAllOfType(*TypeRegistry::Get().Find(type), false)) out.push_back(&c->entity());
    return out;
  }

  TestLevel level_;
  Entity* coin_ = nullptr;
  Entity* diamond_ = nullptr;
  Entity* enemy_ = nullptr;
};

TEST_F(DeathTest, AKillPaysGoldIntoTheCounterAndTheStageAndShowsItsPopup) {
  SaveManager::SetGold(0);
  SaveManager::SetIncomeLevel(1);
  SaveManager::SetRVGoldMultiplier(1.5f);
  EnemyController& c = Spawned();
  Kill(c);
  EXPECT_EQ(SaveManager::Gold(), 22);  // 5 × 3 × 1.5, truncated
  EXPECT_EQ(SaveManager::CurrentStageProgress(), 22);
  EXPECT_FALSE(c.entity().activeSelf());  // back in the pool, refilled
  EXPECT_EQ(c.GetComponent<HealthController>()->currentHealth, 3);

  Entity* popup = nullptr;
  for (Entity* e : level_.gold->coinPopupParent->children()) popup = e;
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetComponentInChildren<Text>()->text, "+22");
  // The enemy stands at (0, 0, 4) and its coin point is 2 above it, hence (0, 2, 4) as the point
  // to project.
  const Vec3 screen = Camera::Main()->WorldToScreenPoint(Vec3(0, 2, 4));
  EXPECT_NEAR(glm::distance(popup->transform().position(), screen), 0.0f, 1e-3f);
  // Being placed under the canvas must not leave the popup with a changed scale.
  EXPECT_EQ(popup->transform().localScale(), Vec3(1.0f));
  EXPECT_EQ(Live("LifeTime").size(), 3u);  // the puff, the stain and the coin
}

TEST_F(DeathTest, AnIncomeLevelBeyondTheValueListPaysTheLastValue) {
  SaveManager::SetGold(0);
  // The last value is 3, so the kill pays 5 × 3 = 15.
  SaveManager::SetIncomeLevel(7);  // two values only
  Kill(Spawned());
  EXPECT_EQ(SaveManager::Gold(), 15);
}

TEST_F(DeathTest, AKillTapsTheHapticsThroughTheirCoolDownAndAHitDoesNot) {
  const auto& taps = *dynamic_cast<LocalHaptics*>(engine_->Find<Haptics>());
  SaveManager::SetGold(0);
  Kill(Spawned());  // no haptics controller in the level: nothing to tap, the kill still pays
  EXPECT_EQ(taps.Count(), 0u);
  EXPECT_EQ(SaveManager::Gold(), 5);
  world().BeginBuild();
  Entity& e = world().CreateEntity("Haptics");
  auto& haptics = e.AddComponent<HapticsController>();
  world().EndBuild({&e});
  struct Case {
    const char* name;
    float cooldown;  // seconds of game clock
    int enemies;     // spawned together, then each hit in the same frame
    float damage;    // of each enemy's 3 health
    size_t taps;
  };
  // The last row's first kill comes one frame after the previous row's taps, sooner than 0.1 s,
  // yet must tap. It counts on those taps having been made with a cool-down of 0, so the order of
  // the rows matters.
  const Case cases[] = {
      {"a hit that leaves health", 0, 1, 1, 0},
      {"a kill", 0, 1, 100, 1},
      {"two kills, no cool-down", 0, 2, 100, 2},
      {"two kills within the cool-down", 0.1f, 2, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    haptics.cooldown = c.cooldown;
    std::vector<HealthController*> enemies;
    for (int i = 0; i < c.enemies; ++i)
      enemies.push_back(Spawn(*enemy_, Vec3(float(i), 0, 4)).GetComponent<HealthController>());
    Frames(1);
    const size_t before = taps.Count();
    for (HealthController* h : enemies) h->TakeHealth(c.damage, nullptr, Vec3(0.0f));
    EXPECT_EQ(taps.Count() - before, c.taps);
    // Killed enemies are already back in the pool. Only one that survived its hit is still active
    // and must be returned, or it would linger into the next row.
    for (HealthController* h : enemies)
      if (h->entity().activeSelf()) ObjectPoolManager::ReturnObjectToPool(&h->entity());
  }
}

TEST_F(DeathTest, ACertainDiamondIsCreditedOnlyWhenItReachesTheIcon) {
  auto& tc = *enemy_->GetComponent<EnemyController>();
  tc.giveDiamond = true;
  tc.diamondToGive = 2;
  tc.coinFx = Ref<Entity>();  // the diamond then keeps its own rotation
  SaveManager::SetCurrentDiamonds(0);
  Kill(Spawned());
  auto flying = Live("FlyDiamond");
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_EQ(flying[0]->GetComponentInChildren<Text>()->text, "+2");
  EXPECT_EQ(flying[0]->parent(), &level_.diamonds->entity());
  EXPECT_NEAR(glm::dot(flying[0]->transform().rotation(), diamond_->transform().rotation()), 1.0f, 1e-5f);
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 0);
  TimeScaleSeam::Set(time(), 0);
  const Vec3 held = flying[0]->transform().position();
  Frames(30);
  EXPECT_EQ(flying[0]->transform().position(), held);  // frozen with the game
  TimeScaleSeam::Set(time(), 1);
  // 180 frames are 3 seconds, or 3000 units at speed 1000. The icon at (900, 1800) is about 2012
  // from the screen corner (0, 0), so there is time to arrive.
  Frames(180);
  EXPECT_EQ(SaveManager::CurrentDiamonds(), 2);
  EXPECT_FALSE(flying[0]->activeSelf());
}

TEST_F(DeathTest, TheGemChanceRollsOnlyForEnemiesThatGiveDiamonds) {
  EnemyController& c = Spawned();  // the pool hands out this one copy every time below
  c.chanceToDropGem = true;
  Kill(c);
  EXPECT_EQ(log().Count("give dia"), 0u);
  EXPECT_FALSE(log().Contains("elite gem idx"));  // no roll at all
  // Set on the copy, not the template: the pool keeps handing out this same copy with its fields
  // as they were left.
  c.giveDiamond = true;
  SaveManager::SetEliteEnemyGemLevel(4);  // past the two values: the last, 0.53
  for (int i = 0; i < 40; ++i) Kill(Spawned());
  EXPECT_EQ(log().Count("elite gem idx 1"), 40u);  // the clamped index, each time
  // At 53 in 100, 40 kills give about 21 drops with a spread near 3, so these wide bounds only
  // rule out a chance that is nearly always or nearly never met.
  EXPECT_GT(log().Count("give dia"), 5u);
  EXPECT_LT(log().Count("give dia"), 35u);
  // The loop spans just 40 frames, two thirds of a second, so even the first diamond is still on
  // its way. Many more kills would let early ones arrive and break this equality.
  EXPECT_EQ(Live("FlyDiamond").size(), log().Count("give dia"));
}

TEST_F(DeathTest, TheDecalTurnsAboutTheWorldsVerticalOnTopOfItsOwnRotation) {
  auto& tc = *enemy_->GetComponent<EnemyController>();
  // The face points straight down, along the vertical axis, so a turn about that axis leaves it
  // alone. Multiplied in the other order, a turn by a would tip it to (sin a, -cos a, 0).
  const Quat flat = EulerDegrees(Vec3(90, 0, 0));
  tc.decal->transform().SetRotation(flat);
  for (int i = 0; i < 5; ++i) Kill(Spawned());
  for (Entity* e : Live("LifeTime")) {
    // Puffs and coins carry a LifeTime too, so the decals are picked out by their copy name.
    if (e->name() != "Stain (copy)") continue;
    // The decal's face (its local +Z, turned to point down) stays where the template has it.
    const Vec3 normal = e->transform().rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(normal, flat * Vec3(0, 0, 1)), 0.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace mf::test
