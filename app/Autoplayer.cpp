/*
 * Plays levels without a person by reading the live canvases and unit slots, choosing one action
 * at a time and sending it as pointer events. RunAutoplay builds the player, Run plays the levels
 * in order and prints a line for each, and PlayLevel alternates Act with a batch of frames until
 * the scene changes or time runs out. Act and its helpers record into the level that current_
 * points to, which PlayLevel sets before its loop and clears after it. The effect of an action is
 * read back from the saved gold and diamonds or from the entities.
 */
#include "app/Autoplayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <ostream>

#include "app/Session.h"
#include "game/economy/BaseUpgradeCanvas.h"
#include "game/economy/DiamondsRewardCanvas.h"
#include "game/economy/GoldCanvas.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/state/LevelManager.h"
#include "game/core/SaveManager.h"
#include "game/state/WinCanvas.h"
#include "game/units/PickupController.h"
#include "game/units/PlayerController.h"
#include "game/units/PlayerSpotManager.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace mf {
namespace {

// Frames run after each decision, on top of the two a tap runs itself or the six a full drag runs.
constexpr int kFramesPerDecision = 6;

// A null reference counts as not visible, so callers can pass a panel's content without checking
// it first.
bool Visible(const Ref<Entity>& e) { return e && e->activeInHierarchy(); }

// The active button whose click calls `operation`.
Entity* ButtonFor(World& world, const char* operation) {
  for (Button* b : world.FindAll<Button>(false))
    for (const ButtonBinding& binding : b->onClickBindings)
      if (binding.operation && binding.operation->name == operation && binding.target) return &b->entity();
  return nullptr;
}

// An equal pair that can merge: the earliest unit with a later partner of its kind.
std::pair<Entity*, Entity*> MergePair(const PlayerSpotManager& slots) {
  std::vector<Entity*> units;
  for (const Ref<PlayerSpot>& s : slots.playerSpots)
    if (s && s->occupant) units.push_back(s->occupant.get());
  // Slot order decides the pair, and the first unit that has a partner wins: kinds 1, 2, 2, 1 give
  // the first and fourth units, not the two in the middle. A unit with no mergeResult can't start
  // a pair.
  for (size_t i = 0; i < units.size(); ++i) {
    const PlayerController* a = units[i]->GetComponent<PlayerController>();
    if (!a || !a->mergeResult) continue;
    for (size_t j = i + 1; j < units.size(); ++j)
      if (PlayerSpotManager::KindOf(units[j]) == a->id) return {units[i], units[j]};
  }
  return {nullptr, nullptr};
}

bool Available(const Ref<Upgrade>& u) { return u && Visible(u->availableContent); }

}  // namespace

// The session is held by reference and must outlive the player.
Autoplayer::Autoplayer(Session& session, AutoplayOptions options)
    : session_(session), options_(options), hooks_(session.HeadlessHooks()) {}

// Every frame is given the same frameSeconds whatever the wall clock says, so a run can go faster
// than real time.
void Autoplayer::Frames(int n) {
  for (int i = 0; i < n; ++i) session_.engine().RunFrame(options_.frameSeconds);
}

// True means that the press and release were sent, not that the game acted on them. Down and up go
// in separate frames so that each phase gets a frame of its own.
bool Autoplayer::Tap(const char* operation) {
  Entity* e = ButtonFor(session_.engine().world(), operation);
  if (!e) return false;
  const auto centre = hooks_.buttonCentre(*e);
  if (!centre) return false;
  hooks_.pointer("down", *centre);
  Frames(1);
  hooks_.pointer("up", *centre);
  Frames(1);
  return true;
}

// Taps a purchase and adds what it cost to `spent`: the gold gone, net of gold earned meanwhile.
bool Autoplayer::TapCounting(const char* operation, int64_t& spent) {
  const int64_t before = SaveManager::Gold(), earned = current_->goldEarned;
  const bool tapped = Tap(operation);
  // With 100 gold before, 10 earned during the tap and 60 left after it, the cost is 100 + 10 - 60
  // = 50. The clamp keeps a gain that goldEarned did not count from lowering the total.
  spent += std::max<int64_t>(0, before + (current_->goldEarned - earned) - SaveManager::Gold());
  return tapped;
}

void Autoplayer::DragOnto(Entity& unit, Entity& partner) {
  // Taken before the drag because it is tested after it: an empty reference then means that the
  // unit is gone, which is how a merge is recognised and counted.
  Ref<Entity> carried = &unit;
  const auto from = hooks_.worldToScreen(unit.transform().position() + Vec3(0, 0.8f, 0));
  const auto to = hooks_.worldToScreen(partner.transform().position());
  // Leaving before the press means no pointer stays held down when either end has no screen point.
  if (!from || !to) return;
  const Vec2 a(from->x, from->y), b(to->x, to->y);
  hooks_.pointer("down", a);
  Frames(1);
  // The pointer travels in three steps with a frame for each; from x = 100 to x = 400 it passes
  // 199 and 298 before it arrives.
  for (float f : {0.33f, 0.66f, 1.0f}) {
    hooks_.pointer("move", a + (b - a) * f);
    Frames(1);
  }
  hooks_.pointer("up", b);
  Frames(2);  // the merged pair goes at the end of the frame
  if (!carried && current_) ++current_->merges;
}

// Buys at most one upgrade a call, so Act comes back at later decisions until nothing is left to
// buy and then closes the panel. The caller must have checked that the canvas instance exists.
bool Autoplayer::BuyBaseUpgrades() {
  const BaseUpgradeCanvas& panel = *BaseUpgradeCanvas::instance;
  const Ref<BaseUpgradeContent> rows[] = {panel.incomeUpgradeSettings, panel.baseUnitUpgradeSettings,
                                          panel.clickPowerUpgradeSettings, panel.gemEnemyRateUpgradeSettings,
                                          panel.enemyRateUpUpgradeSettings, panel.eliteEnemyGemUpgradeSettings};
  // Paired with rows by index: a new upgrade needs an entry at the same place in both arrays and a
  // higher loop bound. The order is also the order of preference.
  const char* ops[] = {"UpgradeIncome",       "UpgradeBaseUnit",    "UpgradeClickPower",
                       "UpgradeGemEnemyRate", "UpgradeEnemyRateUp", "UpgradeEliteEnemyGem"};
  for (int i = 0; i < 6; ++i) {
    if (!rows[i] || !Visible(rows[i]->costEnabledContent)) continue;
    const int before = SaveManager::CurrentDiamonds();
    // A row whose button can't be tapped gives way to the next row instead of ending the search.
    if (!Tap(ops[i])) continue;
    if (current_) current_->diamondsSpent += std::max(0, before - SaveManager::CurrentDiamonds());
    return true;
  }
  return false;
}

// Takes at most one action and returns, so the order of the tests is the order of priority. It
// needs current_ set, because the purchases below write through it unchecked.
void Autoplayer::Act() {
  if (DiamondsRewardCanvas::instance && Visible(DiamondsRewardCanvas::instance->content)) {
    Tap("Claim");
    return;
  }
  if (BaseUpgradeCanvas::instance && Visible(BaseUpgradeCanvas::instance->content)) {
    if (!BuyBaseUpgrades()) Tap("CloseContent");
    return;
  }
  if (WinCanvas::instance && Visible(WinCanvas::instance->content)) {
    Tap("PlayNextLevel");
    return;
  }
  if (LevelManager::instance && LevelManager::instance->won) return;  // the win panel is on its way
  PlayerSpotManager* slots = PlayerSpotManager::instance.get();
  UpgradeCanvas* panel = UpgradeCanvas::instance.get();
  if (!slots || !panel) return;
  // With pickup missing or disabled a drag is not tried, and the decision goes on to the
  // purchases.
  if (PickupController::instance && !PickupController::instance->disabled) {
    if (auto [a, b] = MergePair(*slots); a) {
      DragOnto(*b, *a);
      return;
    }
  }
  if (Available(panel->playerUpgradeSetting)) {
    TapCounting("UpgradePlayer", current_->summonGold);
    return;
  }
  if (!slots->HasEmptySpot() && Available(panel->baseUpgradeSetting)) {
    TapCounting("UpgradeBase", current_->baseUpgradeGold);
    return;
  }
  // Waits for twice the price so that at least as much gold again remains: at a price of 50 it
  // buys from 100 up. The 64-bit product can't overflow where an int might.
  if (Available(panel->enemyUpgradeSetting) &&
      int64_t(SaveManager::Gold()) >= 2 * int64_t(panel->upgradeCosts->EnemyUpgradeCosts()))
    TapCounting("UpgradeEnemy", current_->enemyUpgradeGold);
}

// True needs both the win and the change of scene; a won level that never leaves its scene within
// the frame cap returns false.
bool Autoplayer::PlayLevel(AutoplayLevel& level) {
  Engine& engine = session_.engine();
  // The boot scene hands over to the stored level within a few frames.
  for (int i = 0; i < 600 && !(LevelManager::instance && LevelManager::instance->started()); ++i) Frames(1);
  current_ = &level;
  level.scene = engine.world().sceneName();
  level.stage = SaveManager::CurrentLevel();
  const double start = engine.time().time;
  const int diamondsAtStart = SaveManager::CurrentDiamonds();
  // The time limit counts game time, which may stand still, so this second bound on frames makes
  // sure the loop ends. The defaults give (3600 + 600) * 60, about 252000 frames.
  const int64_t frameCap = int64_t((options_.maxGameSecondsPerLevel + 600) / options_.frameSeconds);
  // The handler holds a reference to level, an element of played_ that may move when the next one
  // is added, so it has to be removed before this method returns. The loop below therefore leaves
  // by break only.
  const int token = GoldCanvas::onGoldAdded.Add([&level](int amount) {
    level.goldEarned += amount;
    ++level.kills;
  });
  for (int64_t frames = 0; frames < frameCap; frames += kFramesPerDecision) {
    // Tested before the win, so that the LevelManager of a newly loaded scene is not read as this
    // level's.
    if (engine.world().sceneName() != level.scene) break;  // the next level loaded
    if (!level.won && LevelManager::instance && LevelManager::instance->won) {
      level.won = true;
      level.gameSeconds = engine.time().time - start;
    }
    // The limit applies only until the win; after that the loop goes on so that Act can move to
    // the next level.
    if (!level.won && engine.time().time - start > options_.maxGameSecondsPerLevel) break;
    Act();
    Frames(kFramesPerDecision);
    if (options_.observer) options_.observer->Decided(int(played_.size()) - 1, level, engine.time().time - start);
  }
  GoldCanvas::onGoldAdded.Remove(token);
  if (!level.won) level.gameSeconds = engine.time().time - start;
  // Spending is added back to get the gain: 20 at the start, 15 spent and 30 at the end make 30 -
  // 20 + 15 = 25.
  level.diamondsGained = SaveManager::CurrentDiamonds() - diamondsAtStart + level.diamondsSpent;
  current_ = nullptr;
  return level.won && engine.world().sceneName() != level.scene;
}

bool Autoplayer::Run(std::ostream& out) {
  const auto wallStart = std::chrono::steady_clock::now();
  const double gameStart = session_.engine().time().time;
  bool allWon = true;
  for (int i = 0; i < options_.levels; ++i) {
    // PlayLevel relies on the new entry being the last one, both for the reference it fills and
    // for the index it gives the observer.
    played_.emplace_back();
    AutoplayLevel& l = played_.back();
    const auto levelStart = std::chrono::steady_clock::now();
    const bool advanced = PlayLevel(l);
    l.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelStart).count();
    char line[256];
    std::snprintf(line, sizeof line, "autoplay: level=%s stage=%d won=%s game_time=%.1fs gold=%lld merges=%d kills=%d wall=%.3fs\n",
                  l.scene.c_str(), l.stage, l.won ? "yes" : "no", l.gameSeconds, static_cast<long long>(l.goldEarned),
                  l.merges, l.kills, l.wallSeconds);
    out << line;
    // Later levels can't be reached without the change of scene, so the run stops here, and the
    // summary still counts the wins so far.
    if (!advanced) {
      allWon = false;
      break;
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double game = session_.engine().time().time - gameStart;
  gameSeconds_ = game;
  int wins = 0;
  for (const AutoplayLevel& l : played_) wins += l.won;
  char line[256];
  std::snprintf(line, sizeof line, "autoplay: won %d of %d levels, game time %.1fs in %.2fs wall (%.0f game seconds a second)\n",
                wins, options_.levels, game, wall, wall > 0 ? game / wall : 0.0);
  out << line;
  return allWon;
}

int RunAutoplay(Session& session, int levels) {
  AutoplayOptions options;
  options.levels = levels;
  Autoplayer player(session, options);
  // The result is taken before the engine quits and becomes the exit status: 0 for a full set of
  // wins, 1 otherwise.
  const bool won = player.Run(std::cout);
  session.engine().Quit();
  return won ? 0 : 1;
}

}  // namespace mf
