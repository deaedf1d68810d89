// A game engine on a temp data folder, run frame by frame on the virtual clock, with
// builders for the kit root, cost assets and a level scene made in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/boosts/SpeedUpCanvas.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "game/economy/DiamondsCanvas.h"
#include "game/economy/DiamondsRewardCanvas.h"
#include "game/core/FloatList.h"
#include "game/economy/GoldCanvas.h"
#include "game/core/UpgradeCostObj.h"
#include "game/state/DestroyOnSceneLoad.h"
#include "game/state/LevelManager.h"
#include "game/state/LevelProgressCanvas.h"
#include "game/state/WinCanvas.h"
#include "kit/ABTestingManager.h"
#include "kit/VelmConfig.h"
#include "kit/VelmDataManager.h"
#include "kit/VelmManager.h"
#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeOf.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mf::test {

/// The handles of a level scene built by GameTest::MakeLevel.
struct TestLevel {
  // The pointers are plain and own nothing: they lead into the world of the engine that was
  // running when MakeLevel filled them. Call MakeLevel again after Start rather than carrying a
  // TestLevel across the relaunch.
  LevelManager* level = nullptr;
  WinCanvas* win = nullptr;
  LevelProgressCanvas* progress = nullptr;
  GoldCanvas* gold = nullptr;
  DiamondsCanvas* diamonds = nullptr;
  DiamondsRewardCanvas* reward = nullptr;
  Entity* canvas = nullptr;  // the interface root the panels sit on
  Entity* winContent = nullptr;
  Entity* rewardContent = nullptr;
  SpeedUpCanvas* speedUp = nullptr;        // only when added by AddSpeedUp
  BaseUpgradeCanvas* baseUpgrades = nullptr;  // only when added by AddBaseUpgrades
};

// Typical use is to make assets with Costs and List, call MakeLevel, then step with Frames and
// read the state back. Engine and assets have different lifetimes: Start replaces the engine,
// while the assets stay in the fixture, so one cost asset can serve the scene before and after a
// relaunch.
class GameTest : public ::testing::Test {
 protected:
  static constexpr uint64_t kSeed = 11;  // every engine of these tests

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "mf-game-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, so it needs the string's
    // own writable buffer. The folder exists once it returns, and each test gets a different one.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Set before Start, so that the engine's own startup already runs with throwing asserts.
    SetAssertMode(AssertMode::Throw);
    Start();
  }
  void TearDown() override {
    // The engine goes before its folder, so nothing is still using the data files when they are
    // deleted.
    engine_.reset();
    std::error_code ec;
    // The error_code overload keeps a failed delete from throwing out of the teardown.
    std::filesystem::remove_all(dir_, ec);
  }

  /// (Re)starts the engine on the same data folder: a quit and relaunch.
  void Start(bool testBuild = true, std::filesystem::path assets = {}) {
    // Destroying the old engine first matters: assigning the new one directly would construct it
    // while the old one was still alive on the same data folder.
    engine_.reset();
    EngineConfig cfg;
    cfg.dataDir = dir_ / "data";
    // An empty path selects the assets folder inside the temp folder; a test that needs other
    // content passes its own path.
    cfg.assetsDir = assets.empty() ? dir_ / "assets" : assets;
    cfg.seed = kSeed;
    cfg.testBuild = testBuild;
    engine_ = std::make_unique<Engine>(cfg);
  }

  void Frames(int n) {
    // A fixed step of a sixtieth of a second: Frames(60) advances one second of virtual time,
    // however long the run really takes.
    for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60.0);
  }
  World& world() { return engine_->world(); }
  Log& log() { return engine_->log(); }
  PreferenceStore& store() { return engine_->store(); }
  Time& time() { return engine_->time(); }

  template <class T>
  T& Own() {
    // Each asset has its own heap allocation, so references handed out earlier stay valid when the
    // vector grows.
    assets_.push_back(std::make_unique<T>());
    // The container knows the asset just as a ConfigAsset, so its concrete type is recorded here,
    // where T is still known.
    assets_.back()->SetType(&TypeOf<T>());
    return static_cast<T&>(*assets_.back());
  }
  FloatList& List(std::vector<float> values) {
    auto& l = Own<FloatList>();
    l.values = std::move(values);
    return l;
  }
  /// A cost asset with the given summon prices and multipliers; every other list is [1.0]
  /// (or `weights` for the six tier weight lists).
  UpgradeCostObj& Costs(std::vector<int> player = {10, 20, 40}, std::vector<float> playerMul = {1.0f, 1.5f, 2.0f},
                        std::vector<float> weights = {1.0f}) {
    auto& c = Own<UpgradeCostObj>();
    c.playerUpgradeCosts = std::move(player);
    c.enemyUpgradeCosts = {50, 100};
    c.baseUpgradeCosts = {30, 60};
    // List makes a new asset on each call, so the multiplier lists here are separate objects and a
    // test can change one without touching the others.
    c.playerCostMultiplier = &List(std::move(playerMul));
    c.enemyCostMultiplier = &List({1.0f});
    c.baseUpgradeCostMultiplier = &List({1.0f});
    // The weights are copied into six separate lists, one for each field. With weights {1, 2}, all
    // six read [1, 2], but editing the gold list afterwards leaves the other five as they were.
    for (Ref<FloatList>* w : {&c.goldBaseUpgradeMultiplier, &c.baseUnitUpgradeMultiplier, &c.clickSpeedUpgradeMultiplier,
                              &c.gemEnemyRateUpgradeMultiplier, &c.enemyRateUpUpgradeMultiplier,
                              &c.eliteEnemyGemUpgradeMultiplier})
      *w = &List(weights);
    return c;
  }

  /// The kit root with its data and sample managers, as the boot scene holds it.
  VelmManager& MakeKit(uint32_t version = 3, std::vector<std::string> samples = {"UpgradeTier"},
                       std::string forced = "", bool debugLog = false) {
    auto& cfg = Own<VelmConfig>();
    cfg.ABVersion = version;
    cfg.ABSamples = std::move(samples);
    cfg.ABForcedSample = std::move(forced);
    cfg.ABDebugLog = debugLog;
    cfg.activeLogs = 7;
    // Fields are filled between BeginBuild and EndBuild, so the root already has its config when
    // the entity wakes. Setting velmConfig after EndBuild would be too late for code that reads it
    // on waking.
    world().BeginBuild();
    Entity& e = world().CreateEntity("VelmManager");
    auto& root = e.AddComponent<VelmManager>();
    root.velmConfig = &cfg;
    e.AddComponent<VelmDataManager>();
    e.AddComponent<ABTestingManager>();
    world().EndBuild({&e});
    return root;
  }

  /// A level scene with every manager and panel of the level flow. `setup` may change the
  /// designer values before the scene wakes.
  TestLevel MakeLevel(UpgradeCostObj& costs, FloatList& goalMultiplier, int baseGoal = 1000,
                      const std::function<void(TestLevel&)>& setup = {}) {
    TestLevel t;
    world().BeginBuild();
    Entity& root = world().CreateEntity("Level");
    t.level = &root.AddComponent<LevelManager>();
    t.level->nextLevelName = "Level002";
    t.level->winCanvasDelay = 1.0f;
    // The level and the progress panel get the same cost asset, so a change made to it in a test
    // is seen by both.
    t.level->upgradeCosts = &costs;
    Entity& canvas = world().CreateEntity("Canvas");
    t.canvas = &canvas;
    // Makes a child of the canvas carrying one Text; the name just labels the entity.
    auto label = [&](const char* name) -> Text& { return world().CreateEntity(name, &canvas).AddComponent<Text>(); };
    t.progress = &canvas.AddComponent<LevelProgressCanvas>();
    t.progress->stageText = &label("Stage");
    t.progress->progressText = &label("Progress");
    t.progress->progressBar = &world().CreateEntity("Bar", &canvas).AddComponent<Image>();
    t.progress->progressRequiredAmount = baseGoal;
    t.progress->multiplier = &goalMultiplier;
    t.progress->upgradeCostObj = &costs;
    t.gold = &canvas.AddComponent<GoldCanvas>();
    t.gold->textDisplay = &label("Gold");
    t.diamonds = &canvas.AddComponent<DiamondsCanvas>();
    t.diamonds->textDisplay = &label("Diamonds");
    t.winContent = &world().CreateEntity("WinContent", &canvas);
    // Switched off before the scene wakes, so the panel starts closed; the reward content below is
    // treated the same way. The components sit on the canvas, not on the content, and so stay
    // active while it is hidden.
    t.winContent->SetActive(false);
    t.win = &canvas.AddComponent<WinCanvas>();
    t.win->content = t.winContent;
    t.rewardContent = &world().CreateEntity("RewardContent", &canvas);
    t.rewardContent->SetActive(false);
    t.reward = &canvas.AddComponent<DiamondsRewardCanvas>();
    t.reward->content = t.rewardContent;
    t.reward->amountDisplay = &label("RewardAmount");
    t.reward->rVamountDisplay = &label("RewardDouble");
    t.reward->diamondsToGive = 25;
    // Assigned before `setup` runs, because AddBaseUpgrades appends its panel to this list. The
    // assignment also drops the roots of any level built earlier in the test.
    setupRoots_ = {&root, &canvas};
    // The handles above are all set by now, so `setup` can reach each panel; speedUp and
    // baseUpgrades are still null unless it adds them.
    if (setup) setup(t);
    world().EndBuild(setupRoots_);
    return t;
  }

  /// Effects of the permanent upgrades; `clockPower` is the speed-up's multiplier list.
  BaseUpgradeValuesObj& Values(std::vector<float> clockPower = {1.5f, 2.0f, 3.0f}) {
    // The value lists have three entries against two prices in BaseCosts: one for the level before
    // any purchase and one after each. Keep the lengths in step when changing either.
    auto& v = Own<BaseUpgradeValuesObj>();
    v.incomeValues = {1, 2, 3};
    v.baseUnitValues = {"Lv 1", "Lv 2", "Lv 3"};
    v.clockPowerValues = std::move(clockPower);
    v.gemEnemyRateValues = {0.0f, 0.15f, 0.3f};
    v.enemyRateUpValues = {0.0f, 0.1f, 0.2f};
    v.eliteEnemyGemValues = {0.0f, 0.05f, 0.5f};
    return v;
  }
  /// Diamond prices of the permanent upgrades: two levels each.
  BaseUpgradeCostObj& BaseCosts() {
    auto& c = Own<BaseUpgradeCostObj>();
    for (std::vector<int>* list : {&c.incomeUpgradeCosts, &c.baseUnitUpgradeCosts, &c.clickPowerUpgradeCosts,
                                   &c.gemEnemyRateUpgradeCosts, &c.enemyRateUpUpgradeCosts,
                                   &c.eliteEnemyGemUpgradeCosts})
      *list = {5, 10};
    return c;
  }

  /// The speed-up on the level's root; call from MakeLevel's `setup`.
  SpeedUpCanvas& AddSpeedUp(TestLevel& t, BaseUpgradeValuesObj& values, float duration = 2.0f) {
    // It sits on the level's root, which is already among the roots to wake, so nothing has to be
    // added to setupRoots_.
    t.speedUp = &t.level->entity().AddComponent<SpeedUpCanvas>();
    t.speedUp->baseUpgradeValue = &values;
    t.speedUp->speedUpDuration = duration;
    return *t.speedUp;
  }

  /// The base-upgrade panel with six complete rows, on its own canvas, and a canvas of its own
  /// for the diamond counter; call from MakeLevel's `setup`. The last three rows open at stage 5.
  BaseUpgradeCanvas& AddBaseUpgrades(TestLevel& t, UpgradeCostObj& costs, BaseUpgradeCostObj& prices,
                                     BaseUpgradeValuesObj& values) {
    // The diamond counter was added to the shared interface root, so this Canvas lands on that
    // entity, next to the gold and progress panels. It needs t.diamonds, which MakeLevel sets
    // before calling `setup`.
    t.diamonds->entity().AddComponent<Canvas>().sortingOrder = 1;
    Entity& panel = world().CreateEntity("BaseUpgrades");
    panel.AddComponent<Canvas>().sortingOrder = 2;
    auto& p = panel.AddComponent<BaseUpgradeCanvas>();
    t.baseUpgrades = &p;
    p.upgradeCosts = &prices;
    p.upgradeValues = &values;
    p.upgradeCostObj = &costs;
    p.content = &world().CreateEntity("Content", &panel);
    p.content->SetActive(false);
    p.lockImg = &world().CreateEntity("Lock", &panel);
    p.reachStage2Text = &world().CreateEntity("ReachStage2", &panel);
    p.scrollRect = &world().CreateEntity("List", p.content.get()).AddComponent<ScrollView>();
    // Runs parallel to `data` below: entry i of both describes the same row. Reordering one
    // without the other would give a row another upgrade's key and lists.
    Ref<BaseUpgradeContent>* rows[] = {&p.incomeUpgradeSettings,       &p.baseUnitUpgradeSettings,
                                       &p.clickPowerUpgradeSettings,   &p.gemEnemyRateUpgradeSettings,
                                       &p.enemyRateUpUpgradeSettings,  &p.eliteEnemyGemUpgradeSettings};
    // What the shipped panel's placements give each row.
    struct RowData {
      // The costs, values and weights are field names in BaseUpgradeCostObj, BaseUpgradeValuesObj
      // and UpgradeCostObj, held as text. The compiler won't notice if a field is renamed, so
      // these strings must be changed with it.
      const char *key, *costs, *values, *weights, *format;
    };
    const RowData data[] = {
        {"IncomeLevel", "incomeUpgradeCosts", "incomeValues", "goldBaseUpgradeMultiplier", "Multiplier"},
        {"BaseUnitLevel", "baseUnitUpgradeCosts", "baseUnitValues", "baseUnitUpgradeMultiplier", "Text"},
        {"ClickPowerLevel", "clickPowerUpgradeCosts", "clockPowerValues", "clickSpeedUpgradeMultiplier", "Multiplier"},
        {"GemEnemyRateLevel", "gemEnemyRateUpgradeCosts", "gemEnemyRateValues", "gemEnemyRateUpgradeMultiplier",
         "Percent"},
        {"EnemyRateUpLevel", "enemyRateUpUpgradeCosts", "enemyRateUpValues", "enemyRateUpUpgradeMultiplier", "Percent"},
        {"EliteEnemyGemLevel", "eliteEnemyGemUpgradeCosts", "eliteEnemyGemValues", "eliteEnemyGemUpgradeMultiplier",
         "Percent"}};
    for (int i = 0; i < 6; ++i) {
      // Rows hang under the scroll list, which is itself under the content, so hiding the content
      // hides them all.
      Entity& rowEntity = world().CreateEntity("Row" + std::to_string(i), &p.scrollRect->entity());
      auto& row = rowEntity.AddComponent<BaseUpgradeContent>();
      row.levelKey = data[i].key;
      row.costList = data[i].costs;
      row.valueList = data[i].values;
      row.weightList = data[i].weights;
      row.valueFormat = data[i].format;
      // True just for the second row, BaseUnitLevel.
      row.upgradesBoard = i == 1;
      // Makes a child of this row. Both helpers capture the row by reference, so they're defined
      // anew inside the loop.
      auto part = [&](const char* name) -> Entity& { return world().CreateEntity(name, &rowEntity); };
      auto label = [&](const char* name) -> Text& { return part(name).AddComponent<Text>(); };
      row.levelContent = &part("Level");
      row.levelValueContent = &part("Values");
      row.costDisabledContent = &part("CostDisabled");
      row.costEnabledContent = &part("CostEnabled");
      row.levelText = &label("LevelText");
      row.costText = &label("CostText");
      row.currentValue = &label("Current");
      row.nextValue = &label("Next");
      row.lockedContent = &part("Locked");
      row.unlockedContent = &part("Unlocked");
      row.lockedText = &label("LockedText");
      // Rows 0 to 2 get 0 and rows 3 to 5 get 5, so a test can meet open and locked rows in one
      // panel.
      row.levelToUnlock = i < 3 ? 0 : 5;
      row.arrowContent = &part("Arrow");
      *rows[i] = &row;
    }
    // The panel is a root of its own, not a child of the canvas, so it has to be listed here for
    // MakeLevel's EndBuild to wake it.
    setupRoots_.push_back(&panel);
    return p;
  }

  // Copies the texts in log order, so a test can compare the whole list or expect it to be empty.
  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> out;
    for (const LogLine& l : engine_->log().Lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }

  std::filesystem::path dir_;
  std::vector<Entity*> setupRoots_;  // the roots MakeLevel wakes, in order
  // Declared before engine_ and so destroyed after it: a scene may point at these assets for as
  // long as its engine lives.
  std::vector<std::unique_ptr<ConfigAsset>> assets_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace mf::test
