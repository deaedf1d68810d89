// Enemy spawning: the wave kind chosen by the enemy upgrade level (and, for the second
// generation, the upgrade tier), the spawn intervals under the rate upgrades, the hand-over
// of the "UpgradeTier" sample, and the waits of each generation.
#include <gtest/gtest.h>

#include <map>

#include "game/battle/EnemySpawner.h"
#include "game/battle/EnemySpawnerV2.h"
#include "game/battle/PoolReserve.h"
#include "platform/core/ObjectStorage.h"
#include "platform/nav/NavMeshAgent.h"
#include "game/settings/DebugCanvas.h"
#include "game/core/SaveManager.h"
#include "platform/ui/Text.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

// Notes the template name of every enemy as it comes out of the pool.
class SpawnNote : public Component {
 public:
  // Static, so copies of all templates write to one list in the order they appear. It outlives a
  // test and has to be cleared before each.
  static inline std::vector<std::string> seen;
  // Runs on each activation, so a reused entity is noted again. The key drops the copy suffix,
  // which leaves the plain template name to compare with.
  void OnEnable() override { seen.push_back(std::string(ObjectPoolManager::KeyOf(entity().name()))); }
};

struct IntervalCase {
  float spawnInterval;
  int level;
  bool gem;
  float interval;
};

class IntervalTest : public BattleTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalTest, IsShortenedByTheRateAtTheStoredLevel) {
  const IntervalCase& c = GetParam();
  auto& w = Own<SpawnSettingsObj>();
  w.spawnInterval = c.spawnInterval;
  w.baseUpgradeValues = &Values();  // both rate lists [0, 0.1, 0.2]
  // Decides which of the two stored levels counts; the matching one is set just below.
  w.gemEnemies = c.gem;
  (c.gem ? SaveManager::SetGemEnemyRateLevel : SaveManager::SetEnemyRateUpLevel)(c.level);
  EXPECT_FLOAT_EQ(w.SpawnInterval(), c.interval);
}

// The rate is taken off as a share: 3 × (1 - 0.2) = 2.4 at level 2 and 2 × (1 - 0.1) = 1.8 for the
// gem row. Level 9 is held at the last entry and -1 at the first, whose rate of 0 leaves the
// interval whole.
INSTANTIATE_TEST_SUITE_P(Rows, IntervalTest,
                         ::testing::Values(IntervalCase{3.0f, 2, false, 2.4f}, IntervalCase{3.0f, 9, false, 2.4f},
                                           IntervalCase{3.0f, 0, false, 3.0f}, IntervalCase{3.0f, -1, false, 3.0f},
                                           IntervalCase{2.0f, 1, true, 1.8f}));

// Builds spawners from the inside out: Kind makes an enemy template that reports itself, Wave
// groups templates into one wave kind, Waves lists the kinds by enemy upgrade level, and First or
// Second puts a spawner of either generation on top. Tests step frames and compare the names seen
// so far. With the usual interval of 1, sixty frames bring one more spawn.
class SpawnerTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    SpawnNote::seen.clear();
    PoolManager();
  }
  Entity& Kind(const std::string& name) {
    Entity& e = Enemy(name);
    e.AddComponent<SpawnNote>();
    return e;
  }
  SpawnSettingsObj& Wave(std::vector<Entity*> enemies, float interval = 1.0f) {
    auto& w = Own<SpawnSettingsObj>();
    for (Entity* e : enemies) w.enemies.emplace_back(e);
    w.spawnInterval = interval;
    // The interval is worked out from these upgrade values, so a wave needs them even when no
    // upgrade is bought.
    w.baseUpgradeValues = &Values();
    return w;
  }
  SpawnSettingsList& Waves(std::vector<SpawnSettingsObj*> kinds) {
    auto& l = Own<SpawnSettingsList>();
    for (SpawnSettingsObj* k : kinds) l.spawnSettings.emplace_back(k);
    return l;
  }
  // A first-generation spawner (and, when `v2` is given, a second generation to hand over to).
  EnemySpawner& First(SpawnSettingsList& waves, bool initialDelay = false, EnemySpawnerV2** v2 = nullptr) {
    world().BeginBuild();
    Entity& root = world().CreateEntity("Spawner");
    Entity& point = world().CreateEntity("SpawnPoint", &root);
    Entity& goal = world().CreateEntity("Destination", &root);
    goal.transform().SetPosition(Vec3(0, 0, 50));
    auto& s = root.AddComponent<EnemySpawner>();
    s.spawnSettings = &waves;
    s.spawnPoint = &point;
    s.enemyDestination = &goal;
    s.hasInitialDelay = initialDelay;
    if (v2) {
      // Placed under the same root so that one EndBuild covers both generations.
      Entity& next = world().CreateEntity("SpawnerV2", &root);
      // Kept inactive, or it would start spawning by itself without any hand-over.
      next.SetActive(false);
      *v2 = &next.AddComponent<EnemySpawnerV2>();
      (*v2)->spawnPoint = &point;
      (*v2)->upgradeCostObj = &Costs();
      s.newSpawner = &next;
    }
    world().EndBuild({&root});
    return s;
  }
  // The position in tiers is the upgrade tier, and an entry may be null to stand for a tier
  // without a list.
  EnemySpawnerV2& Second(std::vector<SpawnSettingsList*> tiers, bool initialDelay = false) {
    world().BeginBuild();
    Entity& root = world().CreateEntity("SpawnerV2");
    auto& s = root.AddComponent<EnemySpawnerV2>();
    s.upgradeCostObj = &Costs();
    for (SpawnSettingsList* t : tiers) s.allSpawnSettings.emplace_back(t);
    s.spawnPoint = &world().CreateEntity("SpawnPoint", &root);
    s.enemyDestination = &world().CreateEntity("Destination", &root);
    s.hasInitialDelay = initialDelay;
    world().EndBuild({&root});
    return s;
  }
  std::vector<std::string> Seen() const { return SpawnNote::seen; }
};

using Names = std::vector<std::string>;

TEST_F(SpawnerTest, TheEnemyUpgradeLevelChoosesTheWaveKindClamped) {
  Entity& a = Kind("A");
  Entity& b = Kind("B");
  Entity& c = Kind("C");
  SpawnSettingsList& waves = Waves({&Wave({&a}), &Wave({&b}), &Wave({&c})});
  // Pairs of level and expected index: the level less one, held between 0 and 2. Level 5 ends at 2
  // and level 0 at 0.
  for (auto [level, kind] : {std::pair{1, 0}, {5, 2}, {0, 0}, {2, 1}}) {
    SCOPED_TRACE(level);
    SaveManager::SetEnemyUpgradeLevel(level);
    EXPECT_EQ(waves.ForLevel(level), waves.spawnSettings[size_t(kind)].get());
  }
}

TEST_F(SpawnerTest, WaveKindsRepeatInOrderAndALevelChangeWaitsForTheEndOfTheList) {
  Entity& a = Kind("A");
  Entity& b = Kind("B");
  Entity& c = Kind("C");
  Entity& x = Kind("X");
  First(Waves({&Wave({&a, &b, &c}), &Wave({&x})}));
  Frames(1);  // first frame: A at once
  EXPECT_EQ(Seen(), Names{"A"});
  Frames(60);
  EXPECT_EQ(Seen(), (Names{"A", "B"}));
  SaveManager::SetEnemyUpgradeLevel(2);  // while B waits
  // Three more spawns in three seconds: C completes the list already begun, and only then does the
  // new level bring X, which repeats as a list of one.
  Frames(180);
  EXPECT_EQ(Seen(), (Names{"A", "B", "C", "X", "X"}));
}

TEST_F(SpawnerTest, TheFirstGenerationsInitialDelayRunsOnScaledTime) {
  First(Waves({&Wave({&Kind("A")}, 1.0f)}), true);
  TimeScaleSeam::Set(time(), 0);
  Frames(120);
  EXPECT_TRUE(Seen().empty());
  TimeScaleSeam::Set(time(), 1);
  Frames(59);
  EXPECT_TRUE(Seen().empty());
  Frames(1);
  EXPECT_EQ(Seen(), Names{"A"});
}

TEST_F(SpawnerTest, TheSecondGenerationsInitialDelayRunsOnRealTime) {
  Second({&Waves({&Wave({&Kind("A")}, 1.0f)})}, true);
  TimeScaleSeam::Set(time(), 0);
  Frames(62);
  EXPECT_EQ(Seen(), Names{"A"});  // the first wait ran out while paused
  Frames(120);
  EXPECT_EQ(Seen(), Names{"A"});  // the spawn interval does not
}

TEST_F(SpawnerTest, TheUpgradeTierChoosesTheListClampedAtEachWaveStart) {
  Entity& a = Kind("A");
  Entity& d = Kind("D");
  // Only the last list spawns D, so a single name tells whether the last tier was chosen.
  EnemySpawnerV2& s = Second({&Waves({&Wave({&a})}), &Waves({&Wave({&a})}), &Waves({&Wave({&a})}),
                              &Waves({&Wave({&d, &d})})});
  SaveManager::SetIncomeLevel(7);  // tier 7 with all weights 1
  EXPECT_EQ(s.upgradeCostObj->TotalBaseUpgradeLevels(), 7);
  // Four lists make 3 the highest index, and tier 7 is held there.
  EXPECT_EQ(s.TierIndex(), 3u);
  Frames(1);
  EXPECT_EQ(Seen(), Names{"D"});
  SaveManager::SetIncomeLevel(0);
  // The tier has already dropped to 0, but the list [D, D] has one entry left. The tier is read
  // again only when the next wave starts.
  Frames(60);
  EXPECT_EQ(Seen(), (Names{"D", "D"}));  // the wave under way ends first
  Frames(60);
  EXPECT_EQ(Seen(), (Names{"D", "D", "A"}));
}

// With a debug panel in the scene each spawner names its wave list: the first generation on
// the normal line, the second (outside the "UpgradeTier" sample) on the elite line.
TEST_F(SpawnerTest, SpawnersNameTheirWaveListOnTheDebugPanel) {
  world().BeginBuild();
  Entity& panel = world().CreateEntity("Debug");
  auto& debug = panel.AddComponent<DebugCanvas>();
  debug.normalEnemyStageText = &world().CreateEntity("Normal", &panel).AddComponent<Text>();
  debug.eliteEnemyStageText = &world().CreateEntity("Elite", &panel).AddComponent<Text>();
  // The panel is complete before either spawner is built, so it is there when they look for it.
  world().EndBuild({&panel});
  SpawnSettingsList& normal = Waves({&Wave({&Kind("A")})});
  normal.SetAssetName("NormalWaves");
  SpawnSettingsList& elite = Waves({&Wave({&Kind("B")})});
  elite.SetAssetName("TierWaves0");
  First(normal);
  Second({&elite});
  Frames(1);
  EXPECT_EQ(debug.normalEnemyStageText->text, "normal enemy: NormalWaves");
  EXPECT_EQ(debug.eliteEnemyStageText->text, "elite enemy: TierWaves0");
}

TEST_F(SpawnerTest, AnAbsentEntryMakesTheSecondGenerationWaitForAPresentOne) {
  Entity& a = Kind("A");
  SpawnSettingsList& gappy = Waves({&Wave({&a})});
  // Puts the gap at index 0, which moves the real wave to index 1, the place for level 2.
  gappy.spawnSettings.emplace(gappy.spawnSettings.begin(), nullptr);  // level 1: nothing
  // Two different gaps are passed through in turn: tier 0 has no list at all, and tier 1 has a
  // list whose first kind is absent.
  EnemySpawnerV2& s = Second({nullptr, &gappy});
  Frames(30);
  EXPECT_TRUE(Seen().empty());
  SaveManager::SetIncomeLevel(1);  // tier 1: the gappy list
  Frames(30);
  EXPECT_TRUE(Seen().empty());
  SaveManager::SetEnemyUpgradeLevel(2);
  // The wait looks again from frame to frame, so a few frames are enough once an entry is present.
  Frames(3);
  EXPECT_EQ(Seen(), Names{"A"});
  // Waiting and resuming must stay within one routine; a second one would double the spawns.
  EXPECT_EQ(s.RunningRoutineCount(), 1u);
}

// While it waits for a present wave kind, the enemy level is read before each frame's wait and
// the entry it picks looked at after it: a level raised between two frames spawns one frame
// later than a fresh read would.
TEST_F(SpawnerTest, TheSecondGenerationReadsTheEnemyLevelBeforeEachWait) {
  Entity& a = Kind("A");
  SpawnSettingsList& gappy = Waves({&Wave({&a})});
  gappy.spawnSettings.emplace(gappy.spawnSettings.begin(), nullptr);  // level 1: nothing
  Second({&gappy});
  Frames(5);
  SaveManager::SetEnemyUpgradeLevel(2);
  Frames(1);
  EXPECT_TRUE(Seen().empty());
  Frames(1);
  EXPECT_EQ(Seen(), Names{"A"});
}

class SampleSpawnerTest : public SpawnerTest, public ::testing::WithParamInterface<bool> {};

// Inside the sample with a second generation named, only the second generation spawns.
TEST_P(SampleSpawnerTest, HandsOverOnlyInTheSample) {
  const bool inSample = GetParam();
  // The sample has to be settled before the spawner's first frame, since that is when it decides
  // who spawns.
  MakeKit(3, {"UpgradeTier"}, inSample ? "UpgradeTier" : "None");
  Frames(1);
  Entity& a = Kind("A");
  Entity& b = Kind("B");
  EnemySpawnerV2* v2 = nullptr;
  EnemySpawner& first = First(Waves({&Wave({&a})}), false, &v2);
  // Added after building, which is early enough because the second generation is still inactive.
  // It has no destination either, so it depends on the first one to hand over its own.
  v2->allSpawnSettings.emplace_back(&Waves({&Wave({&b})}));
  // Leaves one frame for the hand-over and one for the second generation's first spawn. Without
  // the sample only A appears, because the interval has not passed yet.
  Frames(2);
  EXPECT_EQ(v2->entity().activeSelf(), inSample);
  EXPECT_EQ(Seen(), inSample ? Names{"B"} : Names{"A"});
  if (inSample) {
    EXPECT_EQ(v2->enemyDestination, first.enemyDestination);  // given when it had none
  }
}

INSTANTIATE_TEST_SUITE_P(Sample, SampleSpawnerTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "InSample" : "OutsideSample"; });

TEST_F(SpawnerTest, ANewSpawnerWithoutASecondGenerationIsActivatedWithAnError) {
  MakeKit(3, {"UpgradeTier"}, "UpgradeTier");
  Frames(1);
  EnemySpawner& first = First(Waves({&Wave({&Kind("A")})}));
  Entity& plain = world().CreateEntity("NotASpawner");
  plain.SetActive(false);
  // Set before the first frame, where the hand-over is decided.
  first.newSpawner = &plain;
  Frames(2);
  EXPECT_TRUE(plain.activeSelf());
  // The first generation stays silent as well: having handed over, it does not fall back to its
  // own waves.
  EXPECT_TRUE(Seen().empty());
  // Fatal on an empty list, because the next line reads its last element.
  ASSERT_FALSE(ErrorLines().empty());
  EXPECT_NE(ErrorLines().back().find("has no EnemySpawnerV2"), std::string::npos);
}

TEST_F(SpawnerTest, WaypointsWithoutEntriesFallBackToTheDestination) {
  EnemySpawner& s = First(Waves({&Wave({&Kind("A")})}));
  // Turns waypoints on while their list is left empty.
  s.hasMultipleDestination = true;
  Frames(1);
  // Exactly one enemy must be out before the next line takes the first of those found.
  ASSERT_EQ(Seen().size(), 1u);
  EnemyMovement* m = world().FindAll<EnemyMovement>(false).front();
  EXPECT_EQ(m->destinationPoint, s.enemyDestination);
  EXPECT_TRUE(m->movingToDestination);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SpawnerTest, AWaveKindWithNothingToSpawnWaitsAFrameInsteadOfSpinning) {
  SpawnSettingsObj& empty = Wave({});
  Entity& a = Kind("A");
  First(Waves({&empty, &Wave({&a})}));
  Frames(5);  // would never return from the first frame without the wait
  EXPECT_TRUE(Seen().empty());
  // Moves the choice from index 0, the empty kind, to index 1. The very next frame spawns, so the
  // wait is one frame long and not a whole interval.
  SaveManager::SetEnemyUpgradeLevel(2);
  Frames(1);
  EXPECT_EQ(Seen(), Names{"A"});
}

// Tier 0 starts on a wave kind with nothing to spawn; a rise of the tier or of the enemy
// level is picked up at the next frame's wave start.
struct EmptyWaveCase {
  const char* name;
  bool tierRises;  // else the enemy level
  const char* spawned;
  friend void PrintTo(const EmptyWaveCase& c, std::ostream* os) { *os << c.name; }
};

class SecondGenerationEmptyWaveTest : public SpawnerTest, public ::testing::WithParamInterface<EmptyWaveCase> {};

TEST_P(SecondGenerationEmptyWaveTest, WaitsAFrameInsteadOfSpinning) {
  const EmptyWaveCase& c = GetParam();
  Entity& a = Kind("A");
  Entity& b = Kind("B");
  Second({&Waves({&Wave({}), &Wave({&b})}), &Waves({&Wave({&a})})});
  Frames(5);  // would never return from the first frame without the wait
  EXPECT_TRUE(Seen().empty());
  if (c.tierRises) SaveManager::SetIncomeLevel(1);
  else SaveManager::SetEnemyUpgradeLevel(2);
  Frames(1);
  EXPECT_EQ(Seen(), Names{c.spawned});
}

INSTANTIATE_TEST_SUITE_P(Rows, SecondGenerationEmptyWaveTest,
                         ::testing::Values(EmptyWaveCase{"TierRises", true, "A"},
                                           EmptyWaveCase{"EnemyLevelRises", false, "B"}),
                         [](const auto& i) { return i.param.name; });

// The level's storage is sized from its data: as many of an enemy as walk its path at once at
// the fastest interval its wave kinds reach, and of the effects its deaths leave as live at once.
TEST_F(SpawnerTest, TheLevelReadiesStorageForWhatItsSpawnersSend) {
  Entity& a = Kind("A");
  a.AddComponent<NavMeshAgent>().speed = 4;  // the 50 m to the destination in 12.5 s
  Entity& puff = Effect("Puff", 1.5f);
  a.GetComponent<EnemyController>()->deathFx = &puff;
  First(Waves({&Wave({&a}, 2.5f)}));  // 2 s at the top rate: 0.5 a second
  std::map<const Entity*, size_t> plan;
  for (const auto& [t, n] : PoolReserve::For(world())) plan[t] = n;
  EXPECT_EQ(plan, (std::map<const Entity*, size_t>{{&a, 8}, {&puff, 2}}));  // ⌈6.25⌉ + 1, ⌈0.75⌉ + 1

  const size_t growths = ObjectStorage::Growths();
  PoolReserve::Apply(world(), PoolReserve::For(world()));
  for (int i = 0; i < 8; ++i) Spawn(a);
  EXPECT_EQ(ObjectStorage::Growths(), growths);
}

}  // namespace
}  // namespace mf::test
